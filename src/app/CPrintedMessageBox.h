// Message boxes when nobody is at the window (a start-up check): each is
// written on stderr, its caption and then its text, and answered at once,
// OK, or No to a question, which leaves everything as it was.
#pragma once

#include "platform/MessageBox.h"

class CPrintedMessageBox : public platform::IMessageBox {
public:
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override;
};
