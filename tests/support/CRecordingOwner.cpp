#include "support/CRecordingOwner.h"

void CRecordingOwner::ShowPicture(std::unique_ptr<CDisplayImage> picture,
                                  const CHistogram& histogram) {
    if (picture) ++nPictures;
    lastPicture = std::move(picture);
    lastHistogram = histogram;
}

bool CRecordingOwner::PumpUntilFinished(size_t count) {
    return window.PumpUntil([&] { return finished.size() >= count; });
}
