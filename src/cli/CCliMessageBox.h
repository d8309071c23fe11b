// Message boxes on a terminal: the caption and the text on stderr. Nobody is
// there to answer a question, so a Yes/No box is answered No.
#pragma once

#include <ostream>

#include "cli/CCliLiveLine.h"
#include "platform/MessageBox.h"

class CCliMessageBox : public platform::IMessageBox {
public:
    CCliMessageBox(std::ostream& err, CCliLiveLine& line) : m_err(err), m_line(line) {}

    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override;

private:
    std::ostream& m_err;
    CCliLiveLine& m_line;
};
