/*
 * Records a message box instead of showing it, then gives the oldest queued answer, or without one
 * the preset answer for Yes/No and Ok otherwise.
 */
#include "support/CRecordingMessageBox.h"

platform::MbAnswer CRecordingMessageBox::Show(const std::string& text, const std::string& caption,
                                              platform::MbIcon icon, platform::MbButtons buttons) {
    boxes.push_back({text, caption, icon, buttons});
    if (!m_queued.empty()) {
        const platform::MbAnswer queued = m_queued.front();
        m_queued.pop_front();
        return queued;
    }
    return buttons == platform::MbButtons::YesNo ? answer : platform::MbAnswer::Ok;
}
