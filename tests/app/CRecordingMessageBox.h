// A message box for tests: records every box shown and answers from a
// queue (Yes, then Ok, when the queue is empty).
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

// Show never waits for a user: it notes the box and answers at once, so a test queues its answers
// before the code under test asks and looks at Shown afterwards.
class CRecordingMessageBox : public platform::IMessageBox {
public:
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override {
        m_shown.push_back({text, caption, icon, buttons});
        // Queued answers go out oldest first and are not matched against the buttons the box
        // offers.
        if (!m_answers.empty()) {
            platform::MbAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return buttons == platform::MbButtons::YesNo ? platform::MbAnswer::Yes
                                                     : platform::MbAnswer::Ok;
    }

    void Answer(platform::MbAnswer answer) { m_answers.push_back(answer); }
    // The reference follows later boxes and Clear; copy the vector to keep a snapshot.
    const std::vector<CShownBox>& Shown() const { return m_shown; }
    // Forgets the boxes only; queued answers stay.
    void Clear() { m_shown.clear(); }

private:
    std::vector<CShownBox> m_shown;
    std::deque<platform::MbAnswer> m_answers;
};
