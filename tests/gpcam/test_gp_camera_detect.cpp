// Finding the camera and listing the models, with libgphoto2 loading only
// the fixture camera library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "GpTestSupport.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpModels.h"
#include "gpcam/GpResult.h"
#include "gpcam/GpSetupApi.h"

namespace {

using gpcam::GpDetectedCamera;

// Each row gives the detected cameras in order and the index PickCamera must return, or -1 when
// none will do. The order of the list does not decide alone: {s45, g2} gives 1 because the G2 is
// preferred to the S45 ahead of it, while {s45, nikon} gives 0. A Nikon is passed over even with
// its flag true, and a Canon with the flag false, so {a5, nikon, disk} gives -1.
TEST(GpCameraDetect, PicksAReleasableCanonTestedModelsFirst) {
    struct Case {
        std::vector<GpDetectedCamera> cameras;
        int expected;
    };
    const GpDetectedCamera g2{"Canon PowerShot G2", "usb:001,004", true};
    const GpDetectedCamera s45{"Canon PowerShot S45 (normal mode)", "usb:001,005", true};
    const GpDetectedCamera a5{"Canon PowerShot A5", "usb:001,006", false};
    const GpDetectedCamera nikon{"Nikon Coolpix 995", "usb:001,007", true};
    const GpDetectedCamera disk{"Mass Storage Camera", "disk:/media/card", false};
    const Case cases[] = {
        {{}, -1},         {{g2}, 0}, {{s45, g2}, 1}, {{s45, nikon}, 0}, {{a5, nikon, disk}, -1},
        {{disk, s45}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(gpcam::PickCamera(c.cameras), c.expected);
}

// The maker is dropped together with the space or colon after it. "Canonet QL17" begins with the
// same five letters but has no separator there, so it stays whole, as does another maker's name.
TEST(GpCameraDetect, ModelNamesLoseTheMaker) {
    EXPECT_EQ(gpcam::ModelWithoutMaker("Canon PowerShot G2"), "PowerShot G2");
    EXPECT_EQ(gpcam::ModelWithoutMaker("Canon:PowerShot Pro90 IS"), "PowerShot Pro90 IS");
    EXPECT_EQ(gpcam::ModelWithoutMaker("Canonet QL17"), "Canonet QL17");
    EXPECT_EQ(gpcam::ModelWithoutMaker("Nikon Coolpix 995"), "Nikon Coolpix 995");
}

// No CFakeCamera is made here, so the fixture camera library has nothing to report.
TEST(GpCameraDetect, NothingOnTheBusIsNotFound) {
    gptest::CGpConnection connection;
    EXPECT_EQ(connection.Connect(psPortKind::kUsb), gpcam::kCameraNotFound);
    EXPECT_NE(gpcam::LastErrorText().find("No camera found"), std::string::npos);
    EXPECT_FALSE(gpcam::IsSupportedCameraAttached());
}

TEST(GpCameraDetect, TheSerialRetryKeepsTheReasonOfTheUsbAttempt) {
    gptest::CFakeCamera camera("Canon PowerShot A5");
    gptest::CGpConnection connection;
    EXPECT_EQ(connection.Connect(psPortKind::kUsb), gpcam::kCameraNotFound);
    // Copied before the serial attempt, so that the text left after that attempt can be compared
    // with this one.
    std::string reason = gpcam::LastErrorText();
    EXPECT_NE(reason.find("cannot release the Canon PowerShot A5"), std::string::npos);
    // The serial attempt fails too, but must not replace the specific USB reason with a general
    // one.
    EXPECT_EQ(connection.Connect(psPortKind::kSerial), gpcam::kCameraNotFound);
    EXPECT_EQ(gpcam::LastErrorText(), reason);
}

TEST(GpCameraDetect, TheNamedCameraIsUsedWhenLibgphoto2CanReleaseIt) {
    struct Case {
        const char* model;
        bool found;
        const char* reason;
    };
    // The unsuccessful rows differ in their reason: the Nikon is a known model that does not
    // qualify, while "Canon PowerShot Z9" is a name libgphoto2 does not know.
    const Case cases[] = {
        {"Canon PowerShot G2", true, ""},
        {"Canon PowerShot S45 (normal mode)", true, ""},
        {"Nikon Coolpix 995", false, "No camera found"},
        {"Canon PowerShot Z9", false, "does not know the camera model"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the camera of one row is gone before the next is announced.
        gptest::CFakeCamera camera(c.model);
        GpDetectedCamera chosen;
        std::string whyNot;
        psResult result = gpcam::FindCamera(&chosen, &whyNot);
        EXPECT_EQ(result == 0, c.found) << c.model;
        // An empty reason is found at position 0 of any text, so for the rows that succeed this
        // check passes whatever whyNot holds.
        EXPECT_NE(whyNot.find(c.reason), std::string::npos) << c.model << ": " << whyNot;
        if (c.found) {
            EXPECT_EQ(chosen.strPort, "disk:" + camera.Folder());
        }
    }
}

TEST(GpCameraDetect, InstalledModelsAreTheTestedOnesThenTheReleasableOthers) {
    // Starts at a failing value, so the 0 expected below has to be written by the call.
    psResult result = 1;
    std::vector<psModelDescripEx2> records = gptest::InstalledModels(&result);
    ASSERT_EQ(result, 0u);
    std::vector<std::string> names;
    for (const psModelDescripEx2& record : records) {
        names.push_back(record.szModelName);
        EXPECT_NE(record.dwModelId, 0u) << record.szModelName;
        EXPECT_EQ(record.dwCapabilities, psCapability::kRemoteRelease);
    }
    // Comparing whole vectors fixes the order as well as the names; the checks on records[1] below
    // rely on the G2 being second.
    EXPECT_EQ(names, (std::vector<std::string>{"PowerShot G1", "PowerShot G2", "PowerShot Pro90 IS",
                                               "PowerShot S45 (normal mode)"}));
    EXPECT_EQ(records[1].dwModelId, 0x10F2u);
    EXPECT_EQ(records[1].nMaxWidth, 2272);
}

TEST(GpCameraDetect, AFailingModelStreamStopsTheList) {
    int calls = 0;
    pslStream stream{};
    // The lambda below captures nothing, so it reaches the counter through the stream's own
    // context pointer.
    stream.pContext = &calls;
    stream.Write = [](pslStream* self, const void*, uint32_t*, psResult* result) {
        ++*static_cast<int*>(self->pContext);
        *result = psErr::Hlsdk(psErr::MEM_ALLOC_FAILED);
    };
    EXPECT_EQ(gpcam::SetupApi()->GetInstalledCameraModelsEx2(&stream),
              psErr::Hlsdk(psErr::MEM_ALLOC_FAILED));
    // One call means the list stopped at the first refused record instead of trying the remaining
    // models.
    EXPECT_EQ(calls, 1);
}

// The plain USB scan, on a sysfs-like tree of its own: devices have an
// idVendor, interfaces none; a device whose vendor cannot be read, or no
// tree at all, leaves it to libgphoto2.
TEST(GpUsbScan, FindsTheMakersVendorIdOrSaysItCannotTell) {
    using gpcam::GpUsbScan;
    struct Entry {
        const char* name;
        const char* vendor;  // nullptr: an interface, "?": a vendor that cannot be read
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        GpUsbScan expected;
    };
    // A vendor of 04a9 decides the answer even beside an unreadable device. Without such a match,
    // one unreadable device is enough for kCannotTell, since it might be the camera.
    const Case cases[] = {
        {"an empty bus", {}, GpUsbScan::kNoneAttached},
        {"hubs and a mouse",
         {{"usb1", "1d6b"}, {"1-0:1.0", nullptr}, {"1-2", "046d"}, {"1-2:1.0", nullptr}},
         GpUsbScan::kNoneAttached},
        {"a PowerShot",
         {{"usb1", "1d6b"}, {"1-1", "04a9"}, {"1-1:1.0", nullptr}},
         GpUsbScan::kMakerAttached},
        {"a PowerShot beside an unreadable device",
         {{"1-3", "?"}, {"1-4", "04a9"}},
         GpUsbScan::kMakerAttached},
        {"an unreadable device", {{"usb1", "1d6b"}, {"1-3", "?"}}, GpUsbScan::kCannotTell},
    };
    for (const Case& c : cases) {
        CTempFolder bus;
        for (const Entry& entry : c.entries) {
            const std::filesystem::path device = bus / entry.name;
            std::filesystem::create_directory(device);
            // The directory stays without an idVendor file, which is how the scan meets an
            // interface.
            if (entry.vendor == nullptr) continue;
            // A dangling link is listed in the directory but cannot be opened. Unlike a file with
            // its read permission removed, it also fails for a test run as root.
            if (std::string(entry.vendor) == "?")
                std::filesystem::create_directory_symlink(bus / "gone", device / "idVendor");
            else
                std::ofstream(device / "idVendor") << entry.vendor << "\n";
        }
        EXPECT_EQ(gpcam::ScanUsbForMaker(bus.Path()), c.expected) << c.what;
    }
    CTempFolder sysfs;
    // A bus directory without usb in it shows that sysfs is there and the kernel has no USB bus,
    // so the answer is a definite none. Below, the bus directory itself is missing, and nothing
    // can be concluded.
    std::filesystem::create_directories(sysfs / "bus/pci/devices");
    EXPECT_EQ(gpcam::ScanUsbForMaker(sysfs / "bus/usb/devices"), GpUsbScan::kNoneAttached)
        << "a kernel without a USB bus";
    EXPECT_EQ(gpcam::ScanUsbForMaker(sysfs / "nothing/usb/devices"), GpUsbScan::kCannotTell)
        << "no sysfs";
}

}  // namespace
