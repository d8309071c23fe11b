// Whole shots through the camera link and the simulated camera: what is
// written, shown and reported for JPEG, raw and preview shots, and when the
// disk or the camera's data fails.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CameraLinkFixture.h"
#include "imaging/CExifAttributes.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"
#include "platform/UserPath.h"
#include "simcam/SimFaults.h"
#include "support/CSmallDisk.h"

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
uint32_t Size(const std::string& s) {
    return static_cast<uint32_t>(s.size());
}

// The names in a host folder, sorted.
std::vector<std::string> HostEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stem one number below `stem` ("...IMG_0003." gives "...IMG_0002.").
std::string PreviousStem(const std::string& stem) {
    const size_t at = stem.rfind("IMG_") + 4;
    const int number = std::stoi(stem.substr(at)) - 1;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d.", number);
    return stem.substr(0, at) + digits;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(CameraLinkFixture, AJpegShotWritesOnlyTheJpeg) {
    Connect();
    const std::string stem = Shoot(kLargeFine);
    const std::string jpg = Host(stem + "jpg");
    ASSERT_TRUE(CTestEnvironment::FileExists(jpg));
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "thm")));
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "crw")));

    const std::string bytes = CTestEnvironment::ReadFile(jpg);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);

    EXPECT_TRUE(
        StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(stem + "jpg") + ", "));
    ASSERT_FALSE(owner.lastSavedFiles.empty());
    EXPECT_EQ(owner.lastSavedFiles.back(), stem + "jpg");
    EXPECT_EQ(owner.nPictures, 1);
    EXPECT_EQ(owner.lastHistogram.Max() > 0, true);
    EXPECT_FALSE(owner.progress.empty());

    // What is shown and described is what was saved.
    CHistogram histogram;
    std::unique_ptr<CDisplayImage> expected =
        DecodeJpegToBitmap(Bytes(bytes), Size(bytes), histogram);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(owner.lastPicture, nullptr);
    EXPECT_EQ(std::memcmp(expected->Bits(), owner.lastPicture->Bits(), CDisplayImage::kBytes), 0);
    CExifAttributes attributes(Bytes(bytes), Size(bytes));
    EXPECT_EQ(owner.finished.back().strAttributes, attributes.GetAttributeText());
    EXPECT_EQ(owner.finished.back().strSummary, attributes.GetSummaryText());
    EXPECT_EQ(owner.finished.back().strError, "");
    EXPECT_NE(attributes.GetAttributeText().find("PowerShot G2"), std::string::npos);
}

TEST_F(CameraLinkFixture, ARawShotWritesTheRawFileAndItsThumbnail) {
    Connect();
    const std::string stem = Shoot(kRaw);
    const std::string crw = CTestEnvironment::ReadFile(Host(stem + "crw"));
    const std::string thm = CTestEnvironment::ReadFile(Host(stem + "thm"));
    ASSERT_GT(crw.size(), 0x300000u) << "a raw picture outgrows the first capacity";
    ASSERT_FALSE(thm.empty());
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
    EXPECT_EQ(owner.lastSavedFiles.back(), stem + "crw");
    EXPECT_TRUE(
        StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(stem + "crw") + ", "));

    // The picture shown is the JPEG the raw file carries.
    const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(Bytes(crw), crw.size());
    ASSERT_FALSE(jpegs.empty());
    CHistogram histogram;
    std::unique_ptr<CDisplayImage> expected =
        DecodeJpegToBitmap(Bytes(crw) + jpegs[0].position, jpegs[0].size, histogram);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(owner.lastPicture, nullptr);
    EXPECT_EQ(std::memcmp(expected->Bits(), owner.lastPicture->Bits(), CDisplayImage::kBytes), 0);

    // The attributes come from the thumbnail.
    CExifAttributes attributes(Bytes(thm), Size(thm));
    EXPECT_EQ(owner.finished.back().strAttributes, attributes.GetAttributeText());
    EXPECT_NE(attributes.GetAttributeText().find("Image quality: CCD Raw"), std::string::npos);
}

TEST_F(CameraLinkFixture, APreviewIsShownButNeverSaved) {
    Connect();
    owner.lastSavedFiles.clear();
    const std::string stem = Shoot(kLargeFine, /*preview=*/true);
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
    EXPECT_FALSE(platform::PathExists(naming.m_strBaseDirectory));
    EXPECT_EQ(owner.LastStatus(), "Release mode.");
    EXPECT_EQ(owner.lastSavedFiles, std::vector<std::string>{""});
    EXPECT_EQ(owner.nPictures, 1);
    EXPECT_NE(owner.finished.back().strSummary, "");
    EXPECT_FALSE(link->IsPreview()) << "the next shot is a normal one";
}

TEST_F(CameraLinkFixture, ADiskThatFillsDuringARawShotKeepsOnlyPartialBytes) {
    CSmallDisk disk(env.Home() + "/small", 1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    naming.m_strBaseDirectory = "C:\\small";
    naming.m_bYearSubDir = naming.m_bMonthSubDir = naming.m_bDaySubDir = 0;
    Connect();
    const std::string stem = Shoot(kRaw);

    ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
    EXPECT_EQ(owner.messageBox.boxes[0].strText, "Error: disk full\n");
    EXPECT_EQ(owner.messageBox.boxes[0].strCaption, "Exception Error");
    EXPECT_EQ(owner.messageBox.boxes[0].icon, platform::MbIcon::Stop);
    EXPECT_EQ(owner.LastStatus(), "Release mode.");
    EXPECT_EQ(owner.nPictures, 1) << "the picture is shown all the same";
    EXPECT_EQ(owner.finished.back().strError, "Error: disk full\n");
    // Nothing under a picture name: the raw bytes so far are kept as partial,
    // and its thumbnail, waiting for the raw file, was not written.
    EXPECT_EQ(stem, "C:\\small\\IMG_0001.");
    EXPECT_EQ(HostEntries(env.Home() + "/small"), std::vector<std::string>{"IMG_0001.crw.partial"});
    EXPECT_GT(CTestEnvironment::ReadFile(Host(stem + "crw.partial")).size(), 500000u);

    // With room again, the next shot saves, and does not reuse the number.
    std::filesystem::remove(Host(stem + "crw.partial"));
    CSmallDisk bigger(env.Home() + "/small", 16 * 1024 * 1024);
    const std::string next = Shoot(kLargeFine);
    EXPECT_EQ(next, "C:\\small\\IMG_0001.");
    EXPECT_TRUE(CTestEnvironment::FileExists(Host(next + "jpg")));
    EXPECT_EQ(owner.finished.back().strError, "");
}

// A flush the disk refuses once the picture's bytes are written is told as
// it is: a picture whose own flush failed is not on the disk for sure (only
// its bytes so far are kept, as partial), and a full disk is said so only
// when it is full; a picture whose folder alone could not be flushed is
// whole under its name, so it is saved and the last saved picture, with the
// warning that a crash could still lose it.
TEST_F(CameraLinkFixture, AFlushTheDiskRefusesIsToldAsItIs) {
    struct Case {
        const char* name;
        int err;
        bool folder;
        const char* error;  // "" for a saved picture
    } const cases[] = {
        {"the picture's flush fails with an I/O error", EIO, false,
         "Error: unable to write image to disk\n"},
        {"the picture's flush finds the disk full", ENOSPC, false, "Error: disk full\n"},
        {"the folder's flush fails", EIO, true, ""},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.messageBox.boxes.clear();
        owner.lastSavedFiles.clear();
        platform::SetSyncFault(env.Home(), c.err, c.folder);
        const std::string stem = Shoot(kLargeFine);
        platform::ClearSyncFault();
        ASSERT_FALSE(owner.finished.empty());
        EXPECT_EQ(owner.finished.back().strError, c.error);
        const std::string folder = Host(stem.substr(0, stem.rfind('\\')));
        const std::string name = stem.substr(stem.rfind('\\') + 1);
        const std::vector<std::string> left = HostEntries(folder);
        if (*c.error) {
            ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
            EXPECT_EQ(owner.messageBox.boxes[0].strText, c.error);
            EXPECT_TRUE(owner.lastSavedFiles.empty());
            EXPECT_EQ(std::count(left.begin(), left.end(), name + "jpg"), 0);
            EXPECT_EQ(std::count(left.begin(), left.end(), name + "jpg.partial"), 1);
            continue;
        }
        EXPECT_TRUE(owner.messageBox.boxes.empty());
        EXPECT_EQ(owner.lastSavedFiles, std::vector<std::string>{stem + "jpg"});
        EXPECT_TRUE(StartsWith(owner.LastStatus(),
                               "Saved image " + platform::ToUserPath(stem + "jpg") + ", "));
        EXPECT_NE(owner.LastStatus().find(
                      "(its folder could not be synced to the disk: a crash now could still "
                      "lose it)"),
                  std::string::npos)
            << owner.LastStatus();
        EXPECT_EQ(std::count(left.begin(), left.end(), name + "jpg"), 1);
        EXPECT_GT(CTestEnvironment::ReadFile(Host(stem + "jpg")).size(), 1000u);
    }
}

TEST_F(CameraLinkFixture, AFolderThatCannotTakeAFileStopsTheShotBeforeTheShutter) {
    Connect();
    platform::SetWriteFault(env.Home(), 0);
    const std::string stem = Release(kLargeFine);
    platform::ClearWriteFault();
    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_EQ(owner.errors[0], "Images cannot be saved in this folder:\n" +
                                   platform::ToUserPath(stem.substr(0, stem.rfind('\\'))) +
                                   "\nThe disk is full.");
    ASSERT_EQ(owner.finished.size(), 1u) << "the shot ends at once";
    EXPECT_EQ(owner.finished[0].strError, owner.errors[0]);
    owner.window.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(
        std::count(owner.statusTexts.begin(), owner.statusTexts.end(), "Releasing shutter..."), 0)
        << "the shutter was never released";
    EXPECT_EQ(owner.nPictures, 0);
    EXPECT_EQ(HostEntries(Host(stem.substr(0, stem.rfind('\\')))), std::vector<std::string>{});
}

TEST_F(CameraLinkFixture, ANameTakenDuringTheShotMovesTheShotToTheNextNumber) {
    struct Case {
        const char* name;
        int sizeQuality;
        const char* occupied;
        std::vector<const char*> wantSaved;
    };
    const Case cases[] = {
        {"another program's jpg", kLargeFine, "jpg", {"jpg"}},
        {"a link planted at the jpg", kLargeFine, "link", {"jpg"}},
        {"another program's raw file", kRaw, "crw", {"crw", "thm"}},
    };
    Connect();
    for (const Case& c : cases) {
        const std::string victim = env.Home() + "/victim";
        { std::ofstream(victim) << "victim"; }
        const size_t before = owner.finished.size();
        const std::string stem = Release(c.sizeQuality);
        const std::string theirs =
            Host(stem + (std::string(c.occupied) == "link" ? "jpg" : c.occupied));
        if (std::string(c.occupied) == "link")
            std::filesystem::create_symlink(victim, theirs);
        else
            std::ofstream(theirs) << "theirs";
        ASSERT_TRUE(owner.PumpUntilFinished(before + 1)) << c.name;

        const std::string next = GetNextImageName(naming, "");
        EXPECT_EQ(CTestEnvironment::ReadFile(victim), "victim") << c.name;
        EXPECT_EQ(CTestEnvironment::ReadFile(theirs),
                  std::string(c.occupied) == "link" ? "victim" : "theirs")
            << c.name;
        for (const char* extension : c.wantSaved)
            EXPECT_TRUE(CTestEnvironment::FileExists(Host(PreviousStem(next) + extension)))
                << c.name << " " << extension;
        const std::string savedName = PreviousStem(next) + c.wantSaved[0];
        EXPECT_EQ(owner.lastSavedFiles.back(), savedName) << c.name;
        EXPECT_TRUE(
            StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(savedName) + ", "))
            << c.name;
        EXPECT_NE(PreviousStem(next), stem) << c.name;
    }
}

// Damaged data from the camera: the picture is saved all the same, and what
// is shown is this picture or nothing, never the one before it.
TEST_F(CameraLinkFixture, DamagedPictureDataIsStillSavedAndTheNextShotIsNormal) {
    struct Case {
        const char* name;
        void (*apply)();
        int sizeQuality;
        const char* extension;
        bool shown;  // a damaged scan still decodes, with its damage
    };
    const Case cases[] = {
        {"corrupt Exif",
         [] { simcam::Faults().SetExifDamage(simcam::SimExifDamage::IfdOffsetPastEnd); },
         kLargeFine, "jpg", true},
        {"corrupt JPEG scan", [] { simcam::Faults().SetCorruptJpeg(true); }, kLargeFine, "jpg",
         true},
        {"undecodable JPEG", [] { simcam::Faults().SetUndecodableJpeg(true); }, kLargeFine, "jpg",
         false},
        {"undecodable raw JPEG", [] { simcam::Faults().SetUndecodableJpeg(true); }, kRaw, "crw",
         false},
    };
    Connect();
    Shoot(kLargeFine);  // an earlier picture on show
    ASSERT_NE(owner.lastPicture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        const int shows = owner.nShows;
        const std::string stem = Shoot(c.sizeQuality);
        simcam::Faults().Reset();
        const std::string name = stem + c.extension;
        EXPECT_TRUE(CTestEnvironment::FileExists(Host(name)));
        EXPECT_TRUE(
            StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(name) + ", "));
        EXPECT_EQ(owner.lastSavedFiles.back(), name);
        EXPECT_EQ(owner.finished.back().strError, "");
        EXPECT_EQ(owner.nShows, shows + 1);
        EXPECT_EQ(owner.lastPicture != nullptr, c.shown);
        EXPECT_EQ(owner.lastHistogram.Max() > 0, c.shown);
        if (std::string(c.name) == "corrupt Exif")
            EXPECT_NE(owner.finished.back().strAttributes.find("could not be read"),
                      std::string::npos);
        else
            EXPECT_NE(owner.finished.back().strAttributes.find("Camera Model:"), std::string::npos);

        owner.nPictures = 0;
        Shoot(kLargeFine);
        EXPECT_EQ(owner.nPictures, 1);
        EXPECT_NE(owner.finished.back().strAttributes.find("Camera Model:"), std::string::npos);
    }
}

// A cut stops the first transfer longer than its byte count: 1000 bytes cut
// the thumbnail, so the full view after it is not saved; 20000 let the
// thumbnail through and cut the full view.
TEST_F(CameraLinkFixture, ATransferCutShortByALostConnectionIsSaidSo) {
    struct Case {
        uint32_t bytes;
        const char* lastStatus;
    };
    const Case cases[] = {{1000, "Image not saved"}, {20000, "Release mode."}};
    const psResult cut = psErr::Llsdk(psErr::COMM_DISCONNECTED);
    // A lost connection in the words the camera's own event has.
    const char* expected = "USB connection to camera lost.";
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        owner.messageBox.boxes.clear();
        simcam::Faults().CutNextTransfer(c.bytes, cut);
        const std::string stem = Shoot(kLargeFine);
        ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
        EXPECT_EQ(owner.messageBox.boxes[0].strText, expected);
        EXPECT_EQ(owner.finished.back().strError, expected);
        EXPECT_EQ(owner.LastStatus(), c.lastStatus);
        EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
        EXPECT_FALSE(simcam::Faults().PendingTransferCut().has_value());
    }
}

}  // namespace
