// The time-lapse window on a terminal: the sequence's status line whenever it
// changes (rewritten in place on a terminal while only its numbers change,
// one line each otherwise), and its error boxes on stderr.
#pragma once

#include <string>

#include "cli/CCliShootingView.h"
#include "timelapse/ITimeLapseView.h"

class CCliTimeLapseView : public ITimeLapseView {
public:
    explicit CCliTimeLapseView(CCliShootingView& terminal) : m_terminal(terminal) {}

    void SetStatusText(const std::string& text) override;
    void SetRunning(bool running) override { m_bRunning = running; }
    void ShowError(const std::string& text, const std::string& caption) override;
    // On stderr, as the warnings before the first shot; the status line
    // that holds it is not printed again.
    void ShowPlanWarning(const std::string& text) override;

    bool IsRunning() const { return m_bRunning; }

private:
    CCliShootingView& m_terminal;
    std::string m_strStatus;
    bool m_bRunning = false;
};
