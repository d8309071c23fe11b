#include "cli/CCliTimeLapseView.h"

void CCliTimeLapseView::SetStatusText(const std::string& text) {
    if (text == m_strStatus) return;
    m_strStatus = text;
    // The status line is blank while a shot is released; the camera's own
    // texts say what happens then.
    if (!text.empty()) m_terminal.PrintLine(text);
}

void CCliTimeLapseView::ShowError(const std::string& text, const std::string& caption) {
    m_terminal.MessageBox().Show(text, caption, platform::MbIcon::Stop, platform::MbButtons::Ok);
}
