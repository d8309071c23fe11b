/*
 * Makes room on the live line first, so the message does not run into it, then answers at once
 * without reading input.
 */
#include "cli/CCliMessageBox.h"

#include "cli/TerminalLines.h"

platform::MbAnswer CCliMessageBox::Show(const std::string& text, const std::string& caption,
                                        platform::MbIcon /*icon*/, platform::MbButtons buttons) {
    m_line.MakeRoom();
    m_err << caption << ": " << TerminalLines(text) << std::endl;
    return buttons == platform::MbButtons::YesNo ? platform::MbAnswer::No : platform::MbAnswer::Ok;
}
