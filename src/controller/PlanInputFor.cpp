/*
 * Gathers a sequence's plan figures from the controller, its last shot, the disk and the camera's
 * card.
 */
#include "controller/PlanInputFor.h"

#include "platform/FileSystem.h"
#include "shooting/TypicalPictureBytes.h"
#include "storage/UpdateDiskSpaceText.h"

CPlanInput PlanInputFor(CShootingController& controller, int shots, int interval) {
    CPlanInput input;
    input.nShots = shots;
    input.nInterval = interval;
    input.nModel = controller.ModelForLimits();
    input.strModelName = controller.ModelName();
    const CShootingController::CShotMeasure& last = controller.LastShot();
    // nBytes stays negative until a shot has saved pictures; from then on the time counts whatever
    // Size/Quality that shot had, the bytes only for the same one.
    if (last.nBytes >= 0) input.dShotSecs = double(last.tSeconds);
    const int sizeQuality = controller.Controls().nSizeQuality;
    if (last.nBytes >= 0 && last.nSizeQuality == sizeQuality) {
        input.nPictureBytes = last.nBytes;
    } else {
        input.nPictureBytes = TypicalPictureBytes(input.nModel, sizeQuality);
        // A negative typical size leaves the flag false, so it marks only usable estimates.
        input.bPictureTypical = input.nPictureBytes >= 0;
    }
    uint64_t freeBytes = 0;
    if (platform::GetDiskFreeSpaceEx(DiskSpaceRoot(controller.Naming().m_strBaseDirectory),
                                     &freeBytes))
        input.nDiskFreeBytes = static_cast<long long>(freeBytes);
    // This may query the camera, hence the non-const controller.
    const CShootingController::CCardSpace card = controller.CardSpace();
    input.nCardFreeBytes = card.nFreeBytes;
    input.bCardKeepsShots = card.bKeepsShots;
    return input;
}
