// A message box for tests: records every box it is asked to show and
// answers at once. Answers queued with Answer() go out first, one per box,
// whatever its buttons; after that an Ok box is answered Ok and a Yes/No box
// with `answer`.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

struct CShownBox {
    std::string strText;
    std::string strCaption;
    platform::MbIcon icon;
    platform::MbButtons buttons;
};

class CRecordingMessageBox : public platform::IMessageBox {
public:
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override;

    // Queues the answer to the next box shown.
    void Answer(platform::MbAnswer queued) { m_queued.push_back(queued); }

    std::vector<CShownBox> boxes;
    platform::MbAnswer answer = platform::MbAnswer::Yes;

private:
    std::deque<platform::MbAnswer> m_queued;
};
