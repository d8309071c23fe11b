#include "shooting/UpdateControlStates.h"

namespace {

// The mode chooses this value itself: remember the user's choice, show Auto.
void LetCameraChoose(int& selection, int& remembered) {
    if (selection != 0) remembered = selection;
    selection = 0;
}

// The user sets this value: Auto snaps back to the remembered choice.
void LetUserChoose(int& selection, int& remembered) {
    if (selection == 0)
        selection = remembered;
    else
        remembered = selection;
}

}  // namespace

CControlEnables UpdateControlStates(CShootingControls& controls, CSavedExposure& saved,
                                    bool hasAttributes, bool lastSavedFileExists) {
    int& tv = controls.nTv;
    int& av = controls.nAv;
    switch (controls.nMode) {
        case shootingMode::kAuto:
        case shootingMode::kProgram:
            LetCameraChoose(tv, saved.nSavedTv);
            LetCameraChoose(av, saved.nSavedAv);
            break;
        case shootingMode::kTv:
            LetUserChoose(tv, saved.nSavedTv);
            LetCameraChoose(av, saved.nSavedAv);
            break;
        case shootingMode::kAv:
            LetCameraChoose(tv, saved.nSavedTv);
            LetUserChoose(av, saved.nSavedAv);
            break;
        case shootingMode::kManual:
            LetUserChoose(tv, saved.nSavedTv);
            LetUserChoose(av, saved.nSavedAv);
            break;
        default:  // no mode selected: both lists stay as they are
            break;
    }

    CControlEnables enables;
    enables.bTvList = tv != 0;
    enables.bAvList = av != 0;
    enables.bFlashCompList = controls.bFlash;
    enables.bAttributesButton = hasAttributes;
    enables.bDeleteButton = lastSavedFileExists;
    return enables;
}
