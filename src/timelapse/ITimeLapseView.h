// What the time-lapse sequencer needs of its window: the status line, the
// running state (Start/Stop caption and the one-second timer) and an error
// box.
#pragma once

#include <string>

class ITimeLapseView {
public:
    virtual ~ITimeLapseView() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // Running: caption "Stop" and the one-second timer on; idle: "Start", no timer.
    virtual void SetRunning(bool running) = 0;
    // A message box owned by the window, with the error icon and an OK button.
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
};
