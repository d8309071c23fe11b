// The free-space figure of a base folder on a disk mounted below a drive's
// top (a USB disk or a share under the home folder): a real 2 MB tmpfs is
// measured as itself, whether the folder exists yet or not.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "StorageFixture.h"
#include "storage/FormatSize.h"
#include "storage/UpdateDiskSpaceText.h"
#include "support/CSmallDisk.h"

namespace {

// The field's text for the file system that holds `hostFolder`, from
// statvfs asked directly.
std::string FreeTextOf(const std::filesystem::path& hostFolder) {
    struct statvfs info {};
    EXPECT_EQ(statvfs(hostFolder.c_str(), &info), 0) << hostFolder;
    const uint64_t bytes = uint64_t(info.f_bavail) * info.f_frsize;
    return FormatSize64(static_cast<int64_t>(bytes >> 10)) + " free";
}

class DiskSpaceOnSmallDisk : public StorageFixture {};

TEST_F(DiskSpaceOnSmallDisk, ADiskMountedBelowTheHomeIsMeasuredAsItself) {
    const std::filesystem::path usb = m_home / "usb";
    CSmallDisk disk(usb.string(), 2 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    const std::filesystem::path share = m_drive / "share";
    CSmallDisk second(share.string(), 1 << 20);
    if (!second.Mounted()) GTEST_SKIP() << second.Reason();
    // Beside the disk, the home's own, with room to spare (other programs
    // write to it meanwhile, so its figure is not the same from one look to
    // the next).
    ASSERT_NE(UpdateDiskSpaceText("C:\\V1Azudar"), FreeTextOf(usb));

    const struct {
        const char* base;
        std::filesystem::path measured;
    } cases[] = {
        {"C:\\usb", usb},
        {"C:\\usb\\", usb},
        {"C:\\usb\\2027\\01", usb},  // not made yet: its nearest folder is on the disk
        {"D:\\share\\Shots", share},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateDiskSpaceText(c.base), FreeTextOf(c.measured)) << c.base;

    // Full, it says so, where the home's disk has room to spare.
    disk.Fill();
    EXPECT_EQ(UpdateDiskSpaceText("C:\\usb\\2027\\01"), "0KB free");
    EXPECT_NE(UpdateDiskSpaceText("C:\\V1Azudar"), "0KB free");
}

}  // namespace
