// The shooting controller against the simulated camera: connecting to each
// model and failing to, disconnecting (also mid-shot and when the camera
// refuses), whole and refused shots, the zoom, the mouse, and the Tv/Av
// limits of the last model.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "CRecordingView.h"
#include "controller/CShootingController.h"
#include "controller/PlanInputFor.h"
#include "platform/FileSystem.h"
#include "psdk/psCCamera.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psSetup.h"
#include "shooting/TypicalPictureBytes.h"
#include "simcam/SimCamera.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"
#include "support/CRecordingMessageBox.h"
#include "support/CTestEnvironment.h"

namespace {

class ShootingControllerTest : public ::testing::Test {
protected:
    static void UseCamera(const std::string& model) {
        simcam::SimConfig config = simcam::DefaultConfigFor(model);
        simcam::SetConfig(config);
    }

    // Releases and pumps the shot to its end; false when none started or it
    // never ended.
    bool Shoot(bool preview = false) {
        const size_t before = view.finished.size();
        if (!controller.Release(preview)) return false;
        return PumpUntilFinished(before + 1);
    }

    // Pumps posted camera work until `count` shots have finished.
    bool PumpUntilFinished(size_t count = 1) {
        return window.PumpUntil([&] { return view.finished.size() >= count; });
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const CShownBox& box : messageBox.boxes) captions.push_back(box.strCaption);
        return captions;
    }

    CTestEnvironment env;
    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
    CRecordingView view;
    CShootingController controller{view, messageBox, &window};
};

TEST_F(ShootingControllerTest, ConnectingAppliesTheModel) {
    struct Case {
        const char* model;
        int sliderMax;
        std::optional<bool> macro;  // empty: the box is left as it is
        bool warned;
    };
    const Case cases[] = {
        {"PowerShot G1", 10, true, false},
        {"PowerShot G2", 10, true, false},
        {"PowerShot Pro90 IS", 128, false, false},
        {"PowerShot S40", 128, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        UseCamera(c.model);
        view.statusTexts.clear();
        messageBox.boxes.clear();
        view = CRecordingView{};
        controller.Controls().nSliderPos = 100;  // past the end of a G1's range

        ASSERT_TRUE(controller.Connect());
        EXPECT_TRUE(controller.IsConnected());
        EXPECT_EQ(view.statusTexts,
                  (std::vector<std::string>{"Connecting to camera...",
                                            std::string("Connected to camera - ") + c.model}));
        EXPECT_EQ(controller.ModelName(), c.model);
        EXPECT_EQ(view.sliderRanges, std::vector<int>{c.sliderMax});
        EXPECT_EQ(controller.Controls().nSliderMax, c.sliderMax);
        EXPECT_EQ(controller.Controls().nSliderPos, std::min(100, c.sliderMax));
        EXPECT_EQ(view.macroShown, c.macro);
        EXPECT_EQ(view.connectedShown, std::vector<bool>{true});
        // The zoom went to the camera at once and the mode rules ran last.
        EXPECT_FALSE(view.focal.empty());
        EXPECT_EQ(controller.FocalLength(), view.focal);
        EXPECT_GT(view.nEnablesShown, 0);
        if (c.warned) {
            ASSERT_EQ(messageBox.boxes.size(), 1u);
            EXPECT_EQ(messageBox.boxes[0].strText,
                      std::string("This software has only been tested with the\nCanon Powershot "
                                  "G1, G2 and Pro90IS and may\nnot work correctly with the ") +
                          c.model);
            EXPECT_EQ(messageBox.boxes[0].strCaption, "Warning");
            EXPECT_EQ(messageBox.boxes[0].icon, platform::MbIcon::Exclamation);
        } else {
            EXPECT_TRUE(messageBox.boxes.empty());
        }
        controller.Disconnect();
    }
}

TEST_F(ShootingControllerTest, AG1SlidesToTheTeleEndIn11Steps) {
    UseCamera("PowerShot G1");
    controller.Controls().nSliderPos = 10;  // the wide end
    ASSERT_TRUE(controller.Connect());
    EXPECT_EQ(controller.FocalLength(), "7.0");
    EXPECT_EQ(psZoom::Position(controller.Camera()->GetZoomPosition()), 0u);

    controller.Controls().nSliderPos = 0;
    controller.UpdateZoom();
    EXPECT_EQ(view.focal, "21.0");
    EXPECT_EQ(psZoom::Position(controller.Camera()->GetZoomPosition()), 40u);
}

// Setup libraries that fail in the two ways the controller tells apart; each
// notes the port kinds it was asked for.
std::vector<uint16_t> g_portKinds;

psResult CancelledPort(uint16_t portKind, uint32_t, psWindowHandle*, psPortDescrip*, uint16_t,
                       uint32_t) {
    g_portKinds.push_back(portKind);
    return psErr::Llsdk(psErr::OPERATION_CANCELLED);
}

psResult ThrowingPort(uint16_t portKind, uint32_t, psWindowHandle*, psPortDescrip*, uint16_t,
                      uint32_t) {
    g_portKinds.push_back(portKind);
    throw std::bad_alloc();
}

TEST_F(ShootingControllerTest, BothPortKindsFailingLeaveItNotConnected) {
    struct Case {
        psResult (*getDevicePort)(uint16_t, uint32_t, psWindowHandle*, psPortDescrip*, uint16_t,
                                  uint32_t);
        const char* status;
        psResult code;
        const char* hint;  // what the front end tells the user, "" for nothing
    };
    const Case cases[] = {
        {CancelledPort, "Not connected to camera", psErr::Llsdk(psErr::OPERATION_CANCELLED), ""},
        {ThrowingPort, "Error connecting to camera", psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION),
         "Another program holds the camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        psSetupApi setup = *simcam::SetupApi();
        setup.GetDevicePort = c.getDevicePort;
        psSelectSetupLibrary(&setup);
        g_portKinds.clear();
        view.statusTexts.clear();
        view.errors.clear();
        view = CRecordingView{};
        const std::string hint = c.hint;
        controller.SetConnectFailureHint([hint] { return hint; });

        EXPECT_FALSE(controller.Connect());
        psSelectSetupLibrary(simcam::SetupApi());
        EXPECT_FALSE(controller.IsConnected());
        EXPECT_EQ(controller.Camera(), nullptr);
        EXPECT_EQ(g_portKinds, (std::vector<uint16_t>{3, 2}));
        EXPECT_EQ(view.statusTexts,
                  (std::vector<std::string>{"Connecting to camera...", c.status}));
        EXPECT_EQ(controller.UsbConnectError(), c.code);
        EXPECT_EQ(controller.LastConnectError(), c.code);
        EXPECT_EQ(view.errors,
                  hint.empty() ? std::vector<std::string>{} : std::vector<std::string>{hint});
        EXPECT_TRUE(messageBox.boxes.empty());
        EXPECT_EQ(view.connectedShown, std::vector<bool>{false});
        EXPECT_GT(view.nEnablesShown, 0);  // the mode rules ran all the same
    }
}

// A window shows no box for a failed connection: the hint follows the status.
TEST_F(ShootingControllerTest, AHintForTheStatusLineFollowsTheStatus) {
    simcam::SimConfig config = simcam::GetConfig();
    config.bAttached = false;
    simcam::SetConfig(config);
    controller.SetConnectFailureHint([] { return std::string("No camera found on USB."); },
                                     CShootingController::HintPlace::kStatusLine);
    EXPECT_FALSE(controller.Connect());
    EXPECT_EQ(view.LastStatus(), "Error connecting to camera: No camera found on USB.");
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(messageBox.boxes.empty());

    // No hint, no colon.
    controller.SetConnectFailureHint([] { return std::string(); },
                                     CShootingController::HintPlace::kStatusLine);
    EXPECT_FALSE(controller.Connect());
    EXPECT_EQ(view.LastStatus(), "Error connecting to camera");
}

TEST_F(ShootingControllerTest, ASerialCameraIsFoundOnTheSecondAttempt) {
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot G1");
    config.nPortKind = 2;
    simcam::SetConfig(config);
    int looked = 0;
    controller.SetBeforeConnect([&] {
        ++looked;
        EXPECT_EQ(view.LastStatus(), "Connecting to camera...");
    });
    ASSERT_TRUE(controller.Connect());
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(view.LastStatus(), "Connected to camera - PowerShot G1");
    // Codes of failed attempts do not outlive a connection.
    EXPECT_EQ(controller.UsbConnectError(), 0u);
    EXPECT_EQ(controller.LastConnectError(), 0u);
}

TEST_F(ShootingControllerTest, AWholeShotIsSavedAndEndsTheBusyState) {
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.Release(false));
    EXPECT_TRUE(controller.IsBusy());
    EXPECT_EQ(view.nShotsStarted, 1);
    EXPECT_FALSE(controller.Release(false)) << "a second shot while the first is arriving";
    EXPECT_EQ(view.nShotsStarted, 1);

    ASSERT_TRUE(PumpUntilFinished());
    EXPECT_FALSE(controller.IsBusy());
    ASSERT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(view.finished[0].strError, "");
    EXPECT_EQ(controller.LastAttributes(), view.finished[0].strAttributes);
    EXPECT_FALSE(controller.LastAttributes().empty());
    ASSERT_FALSE(controller.LastSavedFile().empty());
    EXPECT_EQ(view.lastSavedFiles.back(), controller.LastSavedFile());
    EXPECT_TRUE(platform::PathExists(controller.LastSavedFile()));
    controller.UpdateControlStates();
    EXPECT_TRUE(view.enables.bAttributesButton);
    EXPECT_TRUE(view.enables.bDeleteButton);

    controller.ForgetLastSavedFile();
    controller.UpdateControlStates();
    EXPECT_FALSE(view.enables.bDeleteButton);
    EXPECT_TRUE(Shoot()) << "idle again after the end of the shot";
}

TEST_F(ShootingControllerTest, ARefusedShotIsShownAndEndedAtOnce) {
    struct Case {
        uint32_t command;
        bool preview;
    };
    const Case cases[] = {
        {psCommand::kGetReleaseParams, false},  // before the controller is busy
        {psCommand::kSetReleaseParams, true},
        {psCommand::kRelease, false},
    };
    ASSERT_TRUE(controller.Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        messageBox.boxes.clear();
        view.finished.clear();
        simcam::Faults().FailCommand(c.command, psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));

        EXPECT_FALSE(controller.Release(c.preview));
        simcam::Faults().FailCommand(c.command, 0);
        EXPECT_FALSE(controller.IsBusy());
        EXPECT_EQ(Captions(), std::vector<std::string>{"Exception Error"});
        ASSERT_EQ(view.finished.size(), 1u);
        EXPECT_FALSE(view.finished[0].strError.empty());
        EXPECT_EQ(controller.LastAttributes(), "Unknown");
        EXPECT_FALSE(controller.Camera()->IsPreview());
        EXPECT_TRUE(Shoot()) << "the next shot is a normal one";
        EXPECT_EQ(view.finished.back().strError, "");
    }
}

TEST_F(ShootingControllerTest, AConnectionReportsOnceAndTheViewMatchesWhetherALinkExists) {
    // A camera held by another program: the attempt fails and says how to
    // free it. The report comes straight back with a new attempt (a
    // time-lapse reconnecting), by which time the camera is free.
    struct ReconnectingView : CRecordingView {
        void ReportError(const std::string& text) override {
            CRecordingView::ReportError(text);
            if (onError) onError();
        }
        std::function<void()> onError;
    } reconnecting;
    CShootingController held(reconnecting, messageBox, &window);
    held.SetConnectFailureHint([] { return std::string("Another program holds the camera"); });
    simcam::SimConfig config = simcam::GetConfig();
    config.bAttached = false;
    simcam::SetConfig(config);
    bool innerConnected = true;
    reconnecting.onError = [&] {
        config.bAttached = true;
        simcam::SetConfig(config);
        innerConnected = held.Connect();
    };

    EXPECT_FALSE(held.Connect());
    EXPECT_FALSE(innerConnected) << "no attempt inside an attempt";
    EXPECT_FALSE(held.IsConnected());
    EXPECT_EQ(held.Camera(), nullptr);
    EXPECT_EQ(reconnecting.errors, std::vector<std::string>{"Another program holds the camera"});
    EXPECT_EQ(reconnecting.connectedShown, std::vector<bool>{false});
    EXPECT_EQ(reconnecting.LastStatus(), "Error connecting to camera");

    reconnecting.onError = nullptr;
    ASSERT_TRUE(held.Connect());
    EXPECT_EQ(reconnecting.connectedShown, (std::vector<bool>{false, true}));
    EXPECT_EQ(reconnecting.errors.size(), 1u);
}

TEST_F(ShootingControllerTest, UnattendedNothingWaitsInABox) {
    // A refused shot and a failed zoom go to the view's ReportError, which
    // hands them to the sequence; the untested model's warning is not shown
    // again on a reconnection.
    UseCamera("PowerShot S40");
    ASSERT_TRUE(controller.Connect());
    ASSERT_EQ(Captions(), std::vector<std::string>{"Warning"});
    messageBox.boxes.clear();
    controller.SetUnattended(true);
    controller.Disconnect();
    ASSERT_TRUE(controller.Connect());

    simcam::Faults().FailCommand(psCommand::kRelease, psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    EXPECT_FALSE(controller.Release(false));
    simcam::Faults().FailCommand(psCommand::kRelease, 0);
    EXPECT_FALSE(controller.IsBusy());
    ASSERT_EQ(view.errors.size(), 1u);
    ASSERT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(view.finished[0].strError, view.errors[0]);

    simcam::Faults().FailCommand(psCommand::kSetZoomPosition,
                                 psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    controller.Controls().nSliderPos = 3;
    controller.UpdateZoom();
    simcam::Faults().FailCommand(psCommand::kSetZoomPosition, 0);
    EXPECT_EQ(view.errors.size(), 2u);
    EXPECT_TRUE(messageBox.boxes.empty());

    // Attended again, a refusal is the box once more.
    controller.SetUnattended(false);
    simcam::Faults().FailCommand(psCommand::kRelease, psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    EXPECT_FALSE(controller.Release(false));
    simcam::Faults().FailCommand(psCommand::kRelease, 0);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Exception Error"});
    EXPECT_EQ(view.errors.size(), 2u);
}

// Unattended, a picture lost on its way is said on the status line, and it
// stays in sight until the next shot: the rest of its shot says nothing
// over it, and what is said between shots carries it along.
TEST_F(ShootingControllerTest, UnattendedALostPictureStaysOnTheStatusLineUntilTheNextShot) {
    ASSERT_TRUE(controller.Connect());
    controller.SetUnattended(true);
    simcam::Faults().CutNextTransfer(1000, psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    ASSERT_TRUE(Shoot());
    ASSERT_EQ(view.finished.size(), 1u);
    std::string lost = view.finished[0].strError;
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(view.LastStatus(), lost);
    EXPECT_TRUE(messageBox.boxes.empty());

    controller.Disconnect();
    EXPECT_EQ(view.LastStatus(), "Not connected to camera (last shot: " + lost + ")");
    ASSERT_TRUE(controller.Connect());
    EXPECT_EQ(view.LastStatus(), "Connected to camera - PowerShot G2 (last shot: " + lost + ")");

    // The next shot says its own.
    ASSERT_TRUE(Shoot());
    EXPECT_EQ(view.LastStatus().rfind("Saved image ", 0), 0u) << view.LastStatus();
}

TEST_F(ShootingControllerTest, AFolderThatCannotBeMadeEndsTheShotThroughTheLink) {
    ASSERT_TRUE(controller.Connect());
    controller.Naming().m_strBaseDirectory = "Q:\\Pictures";  // a drive that maps nowhere
    EXPECT_FALSE(controller.Release(false));
    EXPECT_FALSE(controller.IsBusy());
    EXPECT_EQ(view.errors.size(), 1u);
    ASSERT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(view.finished[0].strError, view.errors[0]);
    EXPECT_EQ(controller.LastAttributes(), "Unknown");
    EXPECT_TRUE(messageBox.boxes.empty());
}

TEST_F(ShootingControllerTest, DisconnectingTearsTheLinkDownEitherWay) {
    struct Case {
        psResult leaveFailure;  // 0: the camera leaves release mode
        const char* status;
    };
    const Case cases[] = {
        {0, "Not connected to camera"},
        {psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR), "Error disconnecting from camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ASSERT_TRUE(controller.Connect());
        view = CRecordingView{};
        view.statusTexts.clear();
        simcam::Faults().FailCommand(psCommand::kLeaveReleaseMode, c.leaveFailure);

        controller.Disconnect();
        simcam::Faults().FailCommand(psCommand::kLeaveReleaseMode, 0);
        EXPECT_FALSE(controller.IsConnected());
        EXPECT_EQ(controller.Camera(), nullptr);
        EXPECT_EQ(view.statusTexts,
                  (std::vector<std::string>{"Disconnecting from camera...", c.status}));
        EXPECT_EQ(view.connectedShown, std::vector<bool>{false});
        EXPECT_EQ(view.nShotsAbandoned, 0);
        EXPECT_GT(view.nEnablesShown, 0);
    }
}

TEST_F(ShootingControllerTest, DisconnectingMidShotEndsTheShot) {
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.Release(false));
    controller.Disconnect();
    EXPECT_FALSE(controller.IsBusy());
    EXPECT_EQ(view.nShotsAbandoned, 1);
    window.Pump();  // whatever the camera had posted goes nowhere
    EXPECT_TRUE(view.finished.empty());

    ASSERT_TRUE(controller.Connect());
    EXPECT_TRUE(Shoot()) << "the next connection shoots again";
}

// A box that notes, as it is shown, what the view last heard of the link.
class CLinkNotingMessageBox : public CRecordingMessageBox {
public:
    explicit CLinkNotingMessageBox(const CRecordingView& view) : m_view(view) {}
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override {
        linksWhenShown.push_back(m_view.linkShown);
        return CRecordingMessageBox::Show(text, caption, icon, buttons);
    }
    std::vector<const psSetupApi*> linksWhenShown;

private:
    const CRecordingView& m_view;
};

TEST_F(ShootingControllerTest, TheViewKnowsEachLinkByTheLibraryItWasOpenedThrough) {
    // Another library behind the same camera, as a real backend would be.
    psSetupApi other = *simcam::SetupApi();
    psSelectSetupLibrary(&other);
    UseCamera("PowerShot S40");  // an untested model: its box is shown while connecting
    CLinkNotingMessageBox noting(view);
    CShootingController linked{view, noting, &window};
    ASSERT_TRUE(linked.Connect());
    // The choice for the next connection moves on; the link stays what it is.
    psSelectSetupLibrary(simcam::SetupApi());
    EXPECT_EQ(view.linkShown, &other);
    EXPECT_EQ(view.connectedShown, std::vector<bool>{true});
    // The box already stood over a window that shows the link it warns about.
    EXPECT_EQ(noting.linksWhenShown, std::vector<const psSetupApi*>{&other});

    ASSERT_TRUE(linked.Release(false));
    linked.Disconnect();
    EXPECT_EQ(view.linkShown, nullptr);
    EXPECT_EQ(view.connectedShown, (std::vector<bool>{true, false}));
    ASSERT_TRUE(linked.Connect());
    EXPECT_EQ(view.linkShown, simcam::SetupApi());
}

TEST_F(ShootingControllerTest, NothingHappensWhileNotConnected) {
    controller.Controls().nSliderPos = 5;
    EXPECT_FALSE(controller.Release(false));
    EXPECT_FALSE(controller.Release(true));
    controller.RunMouseAction("Release");
    controller.UpdateZoom();
    EXPECT_FALSE(controller.IsBusy());
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(messageBox.boxes.empty());
    EXPECT_TRUE(view.finished.empty());
    EXPECT_EQ(view.nShotsStarted, 0);
    EXPECT_EQ(view.focal, "");
    EXPECT_FALSE(platform::PathExists(controller.Naming().m_strBaseDirectory))
        << "no folder is made for a shot that cannot start";
    controller.Disconnect();
    EXPECT_TRUE(view.statusTexts.empty());
}

TEST_F(ShootingControllerTest, MouseActionsShootOnlyWhenIdle) {
    struct Case {
        const char* action;
        bool shot;
        bool preview;
    };
    const Case cases[] = {
        {"Release", true, false},
        {"Preview", true, true},
        {"None", false, false},
        {"release", false, false},  // compared exactly
    };
    ASSERT_TRUE(controller.Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        controller.RunMouseAction(c.action);
        EXPECT_EQ(controller.IsBusy(), c.shot);
        if (!c.shot) continue;
        EXPECT_EQ(controller.Camera()->IsPreview(), c.preview);
        controller.RunMouseAction("Release");  // busy: nothing
        EXPECT_EQ(view.nShotsStarted, 1);
        ASSERT_TRUE(PumpUntilFinished(view.finished.size() + 1));
        view.nShotsStarted = 0;
    }
}

TEST_F(ShootingControllerTest, TheWheelZoomsOnlyWhenAskedTo) {
    UseCamera("PowerShot G1");
    controller.Controls().nSliderPos = 5;
    ASSERT_TRUE(controller.Connect());

    controller.WheelZoom(120, "None");
    EXPECT_EQ(controller.Controls().nSliderPos, 5);
    EXPECT_FALSE(view.sliderPosition);

    controller.WheelZoom(120, "Zoom");  // away from the user: toward Tele
    EXPECT_EQ(controller.Controls().nSliderPos, 4);
    EXPECT_EQ(view.sliderPosition, 4);
    EXPECT_EQ(view.focal, "14.6");  // step 6
    controller.WheelZoom(-3 * 120, "Zoom");
    EXPECT_EQ(controller.Controls().nSliderPos, 7);
    controller.WheelZoom(-10 * 120, "Zoom");  // held at the wide end
    EXPECT_EQ(controller.Controls().nSliderPos, 10);
    EXPECT_EQ(view.focal, "7.0");

    ASSERT_TRUE(controller.Release(false));
    controller.WheelZoom(120, "Zoom");
    EXPECT_EQ(controller.Controls().nSliderPos, 10) << "a shot in progress keeps the zoom";
}

TEST_F(ShootingControllerTest, TheZoomRaisesTheWidestAperture) {
    UseCamera("PowerShot G1");
    ASSERT_TRUE(controller.Connect());
    CShootingControls& controls = controller.Controls();

    // Av mode at f/2.0, slider to the top (step 10): f/2.5 at the widest.
    controls.nMode = shootingMode::kAv;
    controls.nAv = 1;
    controls.nSliderPos = 0;
    controller.UpdateZoom();
    EXPECT_EQ(controls.nAv, 3);
    EXPECT_EQ(view.av, 3);

    // Program mode: the list shows Auto, only the remembered Av rises.
    controls.nMode = shootingMode::kProgram;
    controls.nAv = 0;
    controller.Saved().nSavedAv = 1;
    controller.UpdateZoom();
    EXPECT_EQ(controls.nAv, 0);
    EXPECT_EQ(controller.Saved().nSavedAv, 3);
}

TEST_F(ShootingControllerTest, AFailedZoomIsShownAndLeavesTheControllerUsable) {
    ASSERT_TRUE(controller.Connect());
    view.focal.clear();
    simcam::Faults().FailCommand(psCommand::kSetZoomPosition,
                                 psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
    controller.Controls().nSliderPos = 0;
    controller.UpdateZoom();
    simcam::Faults().FailCommand(psCommand::kSetZoomPosition, 0);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Exception Error"});
    EXPECT_EQ(view.focal, "");
    EXPECT_FALSE(controller.IsBusy());
    EXPECT_TRUE(Shoot());
}

TEST_F(ShootingControllerTest, TvAvLimitsFollowTheLastModelWhileNotConnected) {
    CShootingControls& controls = controller.Controls();
    controls.nMode = shootingMode::kManual;
    controls.nAv = 4;  // f/2.8

    // Before any camera: the limits of any other model (1/1000 needs f/4.0).
    controls.nTv = 40;
    controller.OnSelchangeTv();
    EXPECT_EQ(controls.nAv, 7);
    EXPECT_EQ(view.av, 7);

    // After a G1 has been connected: 1/800 needs f/8.0.
    UseCamera("PowerShot G1");
    ASSERT_TRUE(controller.Connect());
    controller.Disconnect();
    controls.nAv = 4;
    controls.nTv = 39;
    controller.OnSelchangeTv();
    EXPECT_EQ(controls.nAv, 13);
    // A wider aperture slows the speed back to 1/500.
    controls.nAv = 10;
    controller.OnSelchangeAv();
    EXPECT_EQ(controls.nTv, 37);
    EXPECT_EQ(view.tv, 37);
}

// Macro ticked on a G1 stays in the controls, but a Pro90 IS hides the box:
// what the user cannot see or untick is sent as off.
TEST_F(ShootingControllerTest, AHiddenMacroBoxSendsMacroOff) {
    struct Case {
        const char* model;
        uint8_t sent;
    };
    const Case cases[] = {
        {"PowerShot G1", psMacro::kOn},
        {"PowerShot Pro90 IS", psMacro::kOff},
        {"PowerShot G2", psMacro::kOn},
    };
    controller.Controls().bMacro = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        controller.Disconnect();
        UseCamera(c.model);
        ASSERT_TRUE(controller.Connect());
        ASSERT_TRUE(Shoot());
        psReleaseParams block{};
        controller.Camera()->GetReleaseParams(&block);
        EXPECT_EQ(block.nMacro, c.sent);
        EXPECT_TRUE(controller.Controls().bMacro) << "the choice is kept for a model that has it";
    }
}

TEST_F(ShootingControllerTest, ThePlanUsesTheLastShotsSizeAndTheCardAsTheCameraTellsIt) {
    // Not connected: no card; the model's typical size of the choice.
    controller.Controls().nSizeQuality = 2;  // Large/Fine
    CPlanInput plan = PlanInputFor(controller, 10, 30);
    EXPECT_EQ(plan.nCardFreeBytes, -1);
    EXPECT_LT(plan.dShotSecs, 0);
    EXPECT_TRUE(plan.bPictureTypical);

    // The simulated camera has no card to tell about unless it is given one.
    ASSERT_TRUE(controller.Connect());
    EXPECT_EQ(PlanInputFor(controller, 10, 30).nCardFreeBytes, -1);
    controller.Disconnect();
    simcam::Faults().SetCardFreeKilobytes(5000);
    ASSERT_TRUE(controller.Connect());
    plan = PlanInputFor(controller, 10, 30);
    EXPECT_EQ(plan.nCardFreeBytes, 5000LL * 1024);
    EXPECT_FALSE(plan.bCardKeepsShots);
    EXPECT_EQ(plan.nPictureBytes, TypicalPictureBytes(psModelIndex::kG2, 2));
    EXPECT_TRUE(plan.bPictureTypical);
    EXPECT_GE(plan.nDiskFreeBytes, 0);

    // Asked once, not at every look (a keystroke in the dialog), until a shot.
    simcam::Faults().SetCardFreeKilobytes(4000);
    EXPECT_EQ(PlanInputFor(controller, 10, 30).nCardFreeBytes, 5000LL * 1024);
    // A preview measures nothing, but the card is asked again after it.
    ASSERT_TRUE(Shoot(true));
    plan = PlanInputFor(controller, 10, 30);
    EXPECT_EQ(plan.nCardFreeBytes, 4000LL * 1024);
    EXPECT_TRUE(plan.bPictureTypical);
    EXPECT_LT(plan.dShotSecs, 0);

    ASSERT_TRUE(Shoot());
    plan = PlanInputFor(controller, 10, 30);
    EXPECT_FALSE(plan.bPictureTypical);
    EXPECT_EQ(plan.nPictureBytes, controller.LastShot().nBytes);
    EXPECT_GT(plan.nPictureBytes, 0);
    EXPECT_GE(plan.dShotSecs, 0);
    // Another Size/Quality than the shot's: its typical size again.
    controller.Controls().nSizeQuality = 0;
    plan = PlanInputFor(controller, 10, 30);
    EXPECT_TRUE(plan.bPictureTypical);
    EXPECT_EQ(plan.nPictureBytes, TypicalPictureBytes(psModelIndex::kG2, 0));
    EXPECT_GE(plan.dShotSecs, 0) << "the shot time is the camera's, whatever the size";
    controller.Disconnect();
    EXPECT_EQ(PlanInputFor(controller, 10, 30).nCardFreeBytes, -1);
}

}  // namespace
