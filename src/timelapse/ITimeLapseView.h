// What the time-lapse sequencer needs of its window: the status line, the
// running state (Start/Stop caption and the one-second timer), an error
// box, and the plan check's warnings once the sequence runs.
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
    // The plan check's warning that became true once the first shot was
    // measured, said once; the sequencer then holds it on the status line
    // for a while in place of the countdown.
    virtual void ShowPlanWarning(const std::string& text) = 0;
};
