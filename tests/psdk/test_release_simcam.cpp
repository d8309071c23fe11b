// One whole release seen from the SDK layer against the simulated camera:
// the events in order, both pictures fetched into memory streams, and
// pictures whose Exif data says what the block asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/CExifAttributes.h"
#include "imaging/RawHeap.h"
#include "psdk/psCCamera.h"
#include "psdk/psCMemStream.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "psdk/psCReleaseControl.h"
#include "psdkinc/psControl.h"
#include "support/CTestEnvironment.h"

namespace {

struct SeenEvent {
    uint32_t code;
    psEventData data;
};

// Keeps copies of the events in the order they arrive. ReleaseAndWait looks at the newest to see
// whether the release is over, and the tests index the list by position. Nothing clears the list,
// so those positions hold only for a camera's first release.
class RecordingCamera : public psCCamera {
public:
    explicit RecordingCamera(psWindowHandle* owner) : psCCamera(psPortKind::kUsb, owner) {}
    std::vector<SeenEvent> events;

protected:
    void OnEvent(uint32_t code, const void* data, uint32_t size) override {
        // The data starts as zeros, so an event without a payload, or with one shorter than
        // psEventData, reads as zero past what it brought; a longer one is cut to fit.
        SeenEvent seen{code, {}};
        if (data != nullptr)
            std::memcpy(&seen.data, data, std::min<size_t>(size, sizeof seen.data));
        events.push_back(seen);
    }
};

class SdkRelease : public ::testing::Test {
protected:
    // Releases with `block` and pumps until the release has completed.
    void ReleaseAndWait(RecordingCamera& camera, psCReleaseControl& control,
                        const psReleaseParams& block) {
        control.SetReleaseParams(&block);
        control.Release();
        // The empty check must come first, because back() on an empty vector is undefined. A
        // failed ASSERT here leaves this helper but not the calling test, so the callers assert
        // the number of events themselves before they index them.
        ASSERT_TRUE(window.PumpUntil([&] {
            return !camera.events.empty() &&
                   camera.events.back().code == psEvent::kReleaseProgress &&
                   camera.events.back().data.dw[0] == psEvent::kReleaseComplete;
        }));
    }

    // Declared before the window, so it is set up first and torn down last. The camera and the
    // control are locals of the test body and are gone before either.
    CTestEnvironment env;
    psCQueuedWindowHandle window;
};

TEST_F(SdkRelease, AJpegReleaseAnnouncesAndDeliversBothPictures) {
    RecordingCamera camera(&window);
    EXPECT_EQ(camera.GetModel().Name(), "PowerShot G2");
    psCReleaseControl control(camera);
    psReleaseParams block{};
    // Reading the block first keeps the camera's own values in the fields this test does not set.
    control.GetReleaseParams(&block);
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
    block.nTv = kTvCodes[31];   // 1/125
    block.nAv = kAvCodes[7];    // 4.0
    block.nIso = kIsoCodes[2];  // 200
    block.nWhiteBalance = psWhiteBalance::kTungsten;
    block.nImageSize = psImageSize::kLarge;
    block.nJpegQuality = psQuality::kFine;
    block.nImageFormat = psImageFormat::kJpeg;
    ReleaseAndWait(camera, control, block);

    // Starting, thumbnail, full view and complete; ReleaseAndWait has already waited for the
    // fourth.
    ASSERT_EQ(camera.events.size(), 4u);
    EXPECT_EQ(camera.events[0].code, psEvent::kReleaseProgress);
    EXPECT_EQ(camera.events[0].data.dw[0], psEvent::kReleaseStarting);
    EXPECT_EQ(camera.events[1].code, psEvent::kThumbnailOnRelease);
    EXPECT_EQ(camera.events[2].code, psEvent::kFullViewOnRelease);
    // The low byte of this word tells the kind of full picture; the raw test expects kFullViewRaw
    // in the same place.
    EXPECT_NE(camera.events[2].data.dw[1] & 0xFF, psEvent::kFullViewRaw);

    psCMemStream thumbnail(0, 1000);
    control.GetReleasedData(camera.events[1].data, thumbnail, psEvent::kDataThumbnail);
    psCMemStream full(0x300000, 10240);
    control.GetReleasedData(camera.events[2].data, full, psEvent::kDataFullView);
    for (psCMemStream* stream : {&thumbnail, &full}) {
        // Guards the two reads below; FF D8 is the marker that opens a JPEG file.
        ASSERT_GT(stream->Length(), 2u);
        EXPECT_EQ(stream->Data()[0], 0xFF);
        EXPECT_EQ(stream->Data()[1], 0xD8);
    }

    CExifAttributes attributes(full.Data(), full.Length());
    const std::string text = attributes.GetAttributeText();
    EXPECT_EQ(attributes.GetSummaryText(), "1/125 sec, f/4");
    EXPECT_NE(text.find("ISO: 200"), std::string::npos) << text;
    EXPECT_NE(text.find("White balance: Tungsten"), std::string::npos) << text;
    EXPECT_NE(text.find("Image size: 2272 x 1704"), std::string::npos) << text;
    EXPECT_NE(text.find("Image quality: Fine"), std::string::npos) << text;
    EXPECT_NE(text.find("Exposure mode: Manual"), std::string::npos) << text;
    // The thumbnail describes the same shot.
    EXPECT_EQ(CExifAttributes(thumbnail.Data(), thumbnail.Length()).GetSummaryText(),
              "1/125 sec, f/4");
    control.EndReleaseMode();
}

TEST_F(SdkRelease, ARawReleaseDeliversAHeapFileWithItsJpeg) {
    RecordingCamera camera(&window);
    psCReleaseControl control(camera);
    psReleaseParams block{};
    control.GetReleaseParams(&block);
    block.nImageSize = psImageSize::kLarge;
    block.nJpegQuality = psQuality::kRaw;
    block.nImageFormat = psImageFormat::kRaw;
    ReleaseAndWait(camera, control, block);
    ASSERT_EQ(camera.events.size(), 4u);
    EXPECT_EQ(camera.events[2].data.dw[1] & 0xFF, psEvent::kFullViewRaw);

    psCMemStream raw(0x300000, 10240);
    control.GetReleasedData(camera.events[2].data, raw, psEvent::kDataFullView);
    // The checks below read bytes 0 to 13, which this length covers: the byte order mark II, then
    // the eight letters at offset 6.
    ASSERT_GT(raw.Length(), 26u);
    EXPECT_EQ(std::memcmp(raw.Data(), "II", 2), 0);
    EXPECT_EQ(std::memcmp(raw.Data() + 6, "HEAPCCDR", 8), 0);
    const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(raw.Data(), raw.Length());
    // Exactly one, which also makes jpegs[0] valid below. Its position counts from the start of
    // the file, so it indexes the raw data directly.
    ASSERT_EQ(jpegs.size(), 1u);
    EXPECT_EQ(raw.Data()[jpegs[0].position], 0xFF);
    EXPECT_EQ(raw.Data()[jpegs[0].position + 1], 0xD8);
}

TEST_F(SdkRelease, TheBlockReadsBackAsWrittenWithItsUnknownBytes) {
    RecordingCamera camera(&window);
    psCReleaseControl control(camera);
    psReleaseParams block{};
    control.GetReleaseParams(&block);
    block.reserved4[0] = 0x5A;
    block.reserved34[3] = 0xA5;
    block.nContrast = psTone::kHigh;
    block.nSharpness = psTone::kSharpnessHigh;
    control.SetReleaseParams(&block);
    // Starts zeroed, so a marked byte that did not come back would read 0 instead of 0x5A or 0xA5
    // and fail the comparison of the whole block.
    psReleaseParams back{};
    control.GetReleaseParams(&back);
    EXPECT_EQ(std::memcmp(&block, &back, sizeof block), 0);
}

TEST_F(SdkRelease, WidestZoomFromTheHighHalf) {
    RecordingCamera camera(&window);
    psCReleaseControl control(camera);
    const uint32_t word = control.GetZoomPosition();
    EXPECT_EQ(psZoom::Maximum(word), 40u);
    // The word carries the maximum as well as the position, so the 40 just read is packed back in
    // and the whole word must return unchanged.
    control.SetZoomPosition(psZoom::Make(psZoom::Maximum(word), 0));
    EXPECT_EQ(control.GetZoomPosition(), psZoom::Make(40, 0));
}

}  // namespace
