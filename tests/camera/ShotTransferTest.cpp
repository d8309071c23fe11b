// Whole shots through the camera link and the simulated camera: what is
// written, shown and reported for JPEG, raw and preview shots, and when the
// disk or the camera's data fails.
#include <cstring>

#include "CameraLinkFixture.h"
#include "imaging/CExifAttributes.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"
#include "platform/UserPath.h"
#include "simcam/SimFaults.h"

namespace {

// Takes whole shots and compares three results of each: the files on disk, what the owner was
// shown, and the status, error and attribute texts it was given. Shoot returns only after the
// owner has recorded the end of the shot, so the checks need no waiting of their own. Expected
// pictures and texts are made by decoding the saved file again with the program's own decoder and
// Exif reader. Failures are set up before the shot, through write faults or simcam::Faults(), and
// removed before the next normal shot shows that the link has recovered.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
// The decoder and the Exif reader are given 32-bit lengths, hence the explicit narrowing.
uint32_t Size(const std::string& s) {
    return static_cast<uint32_t>(s.size());
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    // compare cuts the range to the length of s, so a text shorter than the prefix simply does not
    // match.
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
    // Stops the test before the first two bytes are indexed if the file came out empty or tiny.
    ASSERT_GT(bytes.size(), 1000u);
    // FF D8 is the start-of-image marker that opens every JPEG file.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);

    EXPECT_TRUE(
        StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(stem + "jpg") + ", "));
    ASSERT_FALSE(owner.lastSavedFiles.empty());
    // The stem ends with a dot, so the extension is added without one.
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
    // The decoded pictures have a fixed size of kBytes, so one memcmp compares every pixel.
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
    // 0x300000 is 3,145,728 bytes. Only a file larger than that makes the receiving buffer grow,
    // so a smaller one would leave the growth untested.
    ASSERT_GT(crw.size(), 0x300000u) << "a raw picture outgrows the first capacity";
    ASSERT_FALSE(thm.empty());
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
    EXPECT_EQ(owner.lastSavedFiles.back(), stem + "crw");
    EXPECT_TRUE(
        StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(stem + "crw") + ", "));

    // The picture shown is the JPEG the raw file carries.
    const std::vector<RawHeapEntry> jpegs = FindJpegEntries(Bytes(crw), crw.size());
    // Entry 0 is used below, so an empty list has to end the test here.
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
    // Removes what connecting may have reported, so that the list checked below holds only this
    // shot's entry.
    owner.lastSavedFiles.clear();
    const std::string stem = Shoot(kLargeFine, /*preview=*/true);
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
    // Even the base folder must not appear, since a preview has no file to put there.
    EXPECT_FALSE(platform::PathExists(naming.m_strBaseDirectory));
    EXPECT_EQ(owner.LastStatus(), "Release mode.");
    // The preview reports one empty name, which tells the owner that there is no saved file.
    EXPECT_EQ(owner.lastSavedFiles, std::vector<std::string>{""});
    EXPECT_EQ(owner.nPictures, 1);
    // The summary is filled in although nothing was written, so it comes from the data in memory.
    EXPECT_NE(owner.finished.back().strSummary, "");
    EXPECT_FALSE(link->IsPreview()) << "the next shot is a normal one";
}

TEST_F(CameraLinkFixture, AFullDiskStopsSavingForTheRestOfTheShot) {
    Connect();
    // Set after connecting and before the shot, so that writes under the home folder fail for the
    // whole of it.
    platform::SetWriteFault(env.Home(), 0);
    const std::string stem = Shoot(kRaw);
    // Shoot has already pumped the shot to its end, so no write of this shot can slip through
    // after the fault is cleared.
    platform::ClearWriteFault();

    // A raw shot writes two files, yet one box is expected: after the thumbnail fails, the raw
    // file is not tried and cannot raise a second error.
    ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
    EXPECT_EQ(owner.messageBox.boxes[0].strText, "Error: disk full\n");
    EXPECT_EQ(owner.messageBox.boxes[0].strCaption, "Exception Error");
    EXPECT_EQ(owner.messageBox.boxes[0].icon, platform::MbIcon::Stop);
    // The thumbnail failed; the full view that followed was still fetched and shown.
    EXPECT_EQ(owner.LastStatus(), "Image not saved");
    EXPECT_NE(std::find(owner.statusTexts.begin(), owner.statusTexts.end(), "Release mode."),
              owner.statusTexts.end());
    EXPECT_EQ(owner.nPictures, 1);
    EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "crw")));
    EXPECT_EQ(owner.finished.back().strError, "Error: disk full\n");

    // With room again, the next shot saves.
    const std::string next = Shoot(kLargeFine);
    EXPECT_TRUE(CTestEnvironment::FileExists(Host(next + "jpg")));
    EXPECT_EQ(owner.finished.back().strError, "");
}

// Damaged data from the camera: the picture is saved all the same, and what
// is shown is this picture or nothing, never the one before it.
TEST_F(CameraLinkFixture, DamagedPictureDataIsStillSavedAndTheNextShotIsNormal) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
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
    // Without an earlier picture, a stale one left on show could not be told from an empty display
    // in the undecodable cases.
    Shoot(kLargeFine);  // an earlier picture on show
    ASSERT_NE(owner.lastPicture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        const int shows = owner.nShows;
        const std::string stem = Shoot(c.sizeQuality);
        // The faults are lifted only after the shot has ended, and before the normal shot at the
        // end of the loop body.
        simcam::Faults().Reset();
        const std::string name = stem + c.extension;
        EXPECT_TRUE(CTestEnvironment::FileExists(Host(name)));
        EXPECT_TRUE(
            StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(name) + ", "));
        EXPECT_EQ(owner.lastSavedFiles.back(), name);
        EXPECT_EQ(owner.finished.back().strError, "");
        // The display is updated once even when nothing can be decoded; the owner then gets a null
        // picture, which replaces the old one.
        EXPECT_EQ(owner.nShows, shows + 1);
        EXPECT_EQ(owner.lastPicture != nullptr, c.shown);
        EXPECT_EQ(owner.lastHistogram.Max() > 0, c.shown);
        // Only damaged Exif data spoils the attribute text. With an undecodable picture the camera
        // model can still be read, because the Exif data is separate from the scan.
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
TEST_F(CameraLinkFixture, ATransferCutShortIsReportedWithItsCode) {
    struct Case {
        uint32_t bytes;
        const char* lastStatus;
    };
    const Case cases[] = {{1000, "Image not saved"}, {20000, "Release mode."}};
    // The same code is injected into the transfer and formatted into the expected text, so the
    // test shows that it reaches the user unchanged.
    const psResult cut = psErr::Llsdk(psErr::COMM_DISCONNECTED);
    char expected[64];
    std::snprintf(expected, sizeof expected, "PowerShot SDK Exception (0x%08x)", cut);
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The link and owner serve both cases, so the first case's box must go before one box is
        // counted again.
        owner.messageBox.boxes.clear();
        simcam::Faults().CutNextTransfer(c.bytes, cut);
        const std::string stem = Shoot(kLargeFine);
        ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
        EXPECT_EQ(owner.messageBox.boxes[0].strText, expected);
        EXPECT_EQ(owner.finished.back().strError, expected);
        EXPECT_EQ(owner.LastStatus(), c.lastStatus);
        EXPECT_FALSE(CTestEnvironment::FileExists(Host(stem + "jpg")));
        // A cut is used up by the transfer it stops. One still pending would mean that no transfer
        // was long enough, and it would spoil the next shot.
        EXPECT_FALSE(simcam::Faults().PendingTransferCut().has_value());
    }
}

}  // namespace
