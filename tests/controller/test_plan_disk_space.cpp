// The time-lapse plan measures the disk the pictures go to: a base folder
// on a real 2 MB tmpfs mounted below the home folder is that disk, so a
// sequence that cannot fit on it is said to before it starts.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <string>

#include "CRecordingView.h"
#include "controller/CShootingController.h"
#include "controller/PlanInputFor.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "support/CRecordingMessageBox.h"
#include "support/CSmallDisk.h"
#include "support/CTestEnvironment.h"
#include "timelapse/CheckTimeLapsePlan.h"

namespace {

long long FreeBytesOf(const std::string& hostFolder) {
    struct statvfs info {};
    EXPECT_EQ(statvfs(hostFolder.c_str(), &info), 0) << hostFolder;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

TEST(PlanDiskSpace, ADiskMountedBelowTheHomeIsTheOneThePlanMeasures) {
    CTestEnvironment env;
    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
    CRecordingView view;
    CShootingController controller{view, messageBox, &window};
    const std::string usb = env.Home() + "/usb";
    CSmallDisk disk(usb, 2 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();

    // The base folder is not made yet: its nearest folder is the disk's top.
    controller.Naming().m_strBaseDirectory = "C:\\usb\\tether";
    controller.Controls().nSizeQuality = 2;  // Large/Fine, about 1 MB a shot
    const CPlanInput input = PlanInputFor(controller, 20, 30);
    EXPECT_EQ(input.nDiskFreeBytes, FreeBytesOf(usb));
    EXPECT_LE(input.nDiskFreeBytes, 2 << 20);
    const CPlanCheck check = CheckTimeLapsePlan(input);
    ASSERT_FALSE(check.warnings.empty());
    EXPECT_EQ(
        check.warnings.back().rfind("The pictures will not fit on the disk: 20 shots of about ", 0),
        0u)
        << check.warnings.back();

    // Beside the disk, the home's own is measured (other programs write to
    // it meanwhile, so its figure is not the same from one look to the next).
    controller.Naming().m_strBaseDirectory = "C:\\V1Azudar";
    EXPECT_GT(PlanInputFor(controller, 20, 30).nDiskFreeBytes, 4 << 20);
}

}  // namespace
