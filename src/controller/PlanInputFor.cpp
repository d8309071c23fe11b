#include "controller/PlanInputFor.h"

#include "platform/FileSystem.h"
#include "storage/UpdateDiskSpaceText.h"

CPlanInput PlanInputFor(const CShootingController& controller, int shots, int interval) {
    CPlanInput input;
    input.nShots = shots;
    input.nInterval = interval;
    const CShootingController::CShotMeasure& last = controller.LastShot();
    input.dShotSecs = double(last.tSeconds);
    input.nPictureBytes = last.nBytes;
    input.nModel = controller.ModelForLimits();
    input.strModelName = controller.ModelName();
    uint64_t freeBytes = 0;
    if (platform::GetDiskFreeSpaceEx(DiskSpaceRoot(controller.Naming().m_strBaseDirectory),
                                     &freeBytes))
        input.nDiskFreeBytes = static_cast<long long>(freeBytes);
    return input;
}
