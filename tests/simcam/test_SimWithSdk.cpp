// The program's own SDK classes driving the simulated camera, as the camera
// link does: connecting and identifying the model against the installed
// machine hive, release control, a whole shot fetched into memory streams
// from inside the event handling, keep-awake and shutdown.
#include <cstring>
#include <fstream>
#include <sstream>

#include "SimTestSupport.h"
#include "imaging/RawHeap.h"
#include "psdk/psCCamera.h"
#include "psdk/psCException.h"
#include "psdk/psCMemStream.h"
#include "psdk/psCReleaseControl.h"
#include "simcam/SimModels.h"

using namespace simtest;

namespace {

// A camera that records its events and fetches every announced picture
// when the release completes, as the program's camera link does.
class CRecordingCamera : public psCCamera {
public:
    CRecordingCamera(uint16_t portKind, psWindowHandle* owner) : psCCamera(portKind, owner) {}

    // Set by each test that reaches release control, once the control exists, because the control
    // itself is built from the camera. OnEvent uses it without a null check, so it must be set
    // before a release can complete.
    psCReleaseControl* pControl = nullptr;
    std::vector<uint32_t> codes;
    // Each entry pairs the kind passed to GetReleasedData, 1 for a thumbnail and 2 for a full
    // view, with the event record that announced the picture.
    std::vector<std::pair<uint32_t, psEventData>> announced;
    std::vector<std::vector<uint8_t>> fetched;  // in announcement order
    bool bComplete = false;

protected:
    void OnEvent(uint32_t code, const void* data, uint32_t size) override {
        codes.push_back(code);
        psEventData record{};
        // A missing or short record leaves the zeroed one in place, so the comparisons below never
        // read uninitialised memory.
        if (data && size >= sizeof record) std::memcpy(&record, data, sizeof record);
        if (code == psEvent::kThumbnailOnRelease) announced.emplace_back(1, record);
        if (code == psEvent::kFullViewOnRelease) announced.emplace_back(2, record);
        // The exception is the answer to the warning: it leaves the handler with
        // DEVICE_STAY_AWAKE, after the code has already been recorded above.
        if (code == (psEvent::kSeverityWarning | psEvent::kAboutToShutDown))
            throw psCException(psErr::DEVICE_STAY_AWAKE, nullptr, 0);
        // Progress events arrive with different values in the first word, and only the completing
        // one starts the fetch. Pictures announced before it are the ones fetched, here inside the
        // handler itself.
        if (code == psEvent::kReleaseProgress && record.dw[0] == psEvent::kReleaseComplete) {
            for (const auto& [kind, event] : announced) {
                psCMemStream stream(0x300000, 10240);
                pControl->GetReleasedData(event, stream, kind);
                // The bytes are copied out because the stream ends with this pass of the loop.
                fetched.emplace_back(stream.Data(), stream.Data() + stream.Length());
            }
            // Set last, so a test that waits for this flag finds the fetched pictures already in
            // place.
            bComplete = true;
        }
    }
};

// Adds to the simulated camera what the SDK classes look up when they connect: the machine hive in
// the registry and the simulator's setup library.
class SimWithSdkTest : public CSimCameraTest {
protected:
    void SetUp() override {
        CSimCameraTest::SetUp();
        std::ifstream file(SIMCAM_MACHINE_HIVE_TEXT);
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        // A failed import ends SetUp with a fatal failure, so the test body does not run against
        // an incomplete registry.
        ASSERT_TRUE(platform::ImportHiveText(platform::HKEY_LOCAL_MACHINE, text.str(), &error))
            << error;
        psSelectSetupLibrary(simcam::SetupApi());
    }
    void TearDown() override {
        // The selected library outlives a single test, so it is put back before the base fixture
        // takes its own setup down.
        psSelectSetupLibrary(nullptr);
        CSimCameraTest::TearDown();
    }
};

TEST_F(SimWithSdkTest, ConnectsIdentifiesAndTakesAWholeShot) {
    CRecordingCamera camera(psPortKind::kUsb, &m_window);
    EXPECT_EQ(camera.GetModel().Name(), "PowerShot G2");
    EXPECT_EQ(camera.GetModel().Identifier(), simcam::FindModel("PowerShot G2")->dwModelId);
    EXPECT_EQ(simcam::LastModel(), camera.GetModel().Identifier());
    psCReleaseControl control(camera);
    camera.pControl = &control;

    psReleaseParams block{};
    control.GetReleaseParams(&block);
    // Format and quality are both set to raw, in a block first read from the camera so that the
    // other settings keep their current values.
    block.nImageFormat = psImageFormat::kRaw;
    block.nJpegQuality = psQuality::kRaw;
    control.SetReleaseParams(&block);
    uint32_t zoom = control.GetZoomPosition();
    // The value read back carries the maximum along with the position, so the new one is made from
    // that same maximum with position 20.
    control.SetZoomPosition(psZoom::Make(psZoom::Maximum(zoom), 20));
    control.Release();
    // The pictures are fetched while this pumps the window, since the handler runs from there. The
    // wait ends when the handler sets bComplete.
    ASSERT_TRUE(m_window.PumpUntil([&] { return camera.bComplete; }));
    // Fatal on a mismatch, because the lines below index both pictures. The thumbnail was
    // announced first, so it is entry 0 and the raw file is entry 1.
    ASSERT_EQ(camera.fetched.size(), 2u);
    DecodedJpeg thumb;
    ASSERT_TRUE(DecodeJpeg(camera.fetched[0], &thumb));
    EXPECT_EQ(thumb.width, 160u);
    const std::vector<uint8_t>& crw = camera.fetched[1];
    EXPECT_EQ(FindJpegEntries(crw.data(), crw.size()).size(), 1u);
    control.EndReleaseMode();
}

TEST_F(SimWithSdkTest, TheWrongPortKindFailsAndTheRetryConnects) {
    simcam::SimConfig config = simcam::GetConfig();
    // Only the port kind changes in the copied configuration. The constructor connects, so asking
    // for USB throws there, and a second object with the matching kind succeeds.
    config.nPortKind = psPortKind::kSerial;
    simcam::SetConfig(config);
    EXPECT_THROW(CRecordingCamera(psPortKind::kUsb, &m_window), psCDeviceException);
    CRecordingCamera camera(psPortKind::kSerial, &m_window);
    EXPECT_EQ(camera.GetModel().Name(), "PowerShot G2");
}

TEST_F(SimWithSdkTest, ThePowerShot350MatchesItsFamilyButRefusesReleaseControl) {
    simcam::SetConfig(simcam::DefaultConfigFor("PowerShot 350"));
    // SetConfig takes a whole configuration, so the test timing is applied after it.
    simcam::SetTimingForTests();
    CRecordingCamera camera(psPortKind::kUsb, &m_window);
    EXPECT_EQ(camera.ReportedModelName(), "PowerShot 350 Digital");
    EXPECT_EQ(camera.GetModel().Name(), "PowerShot 350");
    try {
        psCReleaseControl control(camera);
        // Reached only if the constructor does not throw. The try block is used instead of
        // EXPECT_THROW so that the error code can be checked too.
        ADD_FAILURE() << "release control started without the capability";
    } catch (const psCException& e) {
        EXPECT_EQ(e.Code(), psErr::Hlsdk(psErr::NOT_SUPPORTED));
    }
}

TEST_F(SimWithSdkTest, KeepAwakeAnswerAndShutdownReachTheCameraObject) {
    CRecordingCamera camera(psPortKind::kUsb, &m_window);
    psCReleaseControl control(camera);
    camera.pControl = &control;
    // Raising the event is followed by a pump, which brings it to OnEvent, where the stay-awake
    // exception is thrown. The zoom query then shows that commands still get through.
    simcam::Faults().RaiseEvent(psEvent::kSeverityWarning | psEvent::kAboutToShutDown);
    m_window.Pump();
    EXPECT_TRUE(camera.IsAlive());
    EXPECT_NO_THROW(control.GetZoomPosition()) << "the camera stayed awake";

    simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kCompactFlashDoorOpened);
    m_window.Pump();
    // After the shutdown event the object counts as dead: a query throws, while ending release
    // mode must still return quietly so that cleanup can run.
    EXPECT_FALSE(camera.IsAlive());
    EXPECT_THROW(control.GetZoomPosition(), psCCommException);
    EXPECT_NO_THROW(control.EndReleaseMode()) << "a dead camera is not sent command 1";
}

}  // namespace
