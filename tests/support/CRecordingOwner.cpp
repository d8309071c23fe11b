#include "support/CRecordingOwner.h"

platform::MbAnswer CRecordingMessageBox::Show(const std::string& text, const std::string& caption,
                                              platform::MbIcon icon, platform::MbButtons buttons) {
    boxes.push_back({text, caption, icon});
    return buttons == platform::MbButtons::Ok ? platform::MbAnswer::Ok : answer;
}

void CRecordingOwner::ShowPicture(std::unique_ptr<CDisplayImage> picture,
                                  const CHistogram& histogram) {
    if (picture) ++nPictures;
    lastPicture = std::move(picture);
    lastHistogram = histogram;
}

bool CRecordingOwner::PumpUntilFinished(size_t count) {
    return window.PumpUntil([&] { return finished.size() >= count; });
}
