#include "cli/CCliTimeLapseView.h"

#include <algorithm>

namespace {

// The text without its digits: a countdown keeps its shape from one second
// to the next.
std::string Shape(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return c >= '0' && c <= '9'; }),
               text.end());
    return text;
}

}  // namespace

void CCliTimeLapseView::SetStatusText(const std::string& text) {
    if (text == m_strStatus) return;
    m_strStatus = text;
    CCliLiveLine& line = m_terminal.LiveLine();
    if (!line.Enabled()) {
        // Piped: one line per change. The status line is blank while a shot
        // is released; the camera's own texts say what happens then.
        if (!text.empty()) m_terminal.PrintLine(text);
        return;
    }
    // On a terminal the status is rewritten in place while only its numbers
    // change (the countdown); another text starts a line of its own, and a
    // blank status erases it for the camera's texts.
    if (text.empty()) {
        line.Clear();
        return;
    }
    if (line.ShowsTransient() || Shape(line.Shown()) != Shape(text)) line.MakeRoom();
    line.Draw(text, CCliLiveLine::Kind::Kept);
}

void CCliTimeLapseView::ShowError(const std::string& text, const std::string& caption) {
    m_terminal.MessageBox().Show(text, caption, platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CCliTimeLapseView::ShowPlanWarning(const std::string& text) {
    m_terminal.PrintError("warning: " + text);
    m_strStatus = text;
}
