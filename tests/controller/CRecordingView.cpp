/*
 * Keeps the latest exposure and enables shown, and counts the calls.
 */
#include "CRecordingView.h"

void CRecordingView::ShowExposure(int shownTv, int shownAv) {
    tv = shownTv;
    av = shownAv;
    ++nExposureShown;
}

void CRecordingView::ShowEnables(const CControlEnables& shown) {
    enables = shown;
    ++nEnablesShown;
}
