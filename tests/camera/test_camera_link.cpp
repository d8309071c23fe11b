// The camera link against the simulated camera: connecting, events, the
// checks before a release, disconnecting.
#include "CameraLinkFixture.h"
#include "platform/DebugOutput.h"
#include "psdk/psCException.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"

namespace {

// Exercises the link's life from connecting to shutdown, mostly without caring about picture data.
// Camera settings go into simcam before Connect, while events are raised afterwards and take
// effect only when the owner's window is pumped. The tests then look at the owner's recorded
// errors and finished shots, and at the trace output. Several of them end with a normal shot or a
// new connection, to show that a refused shot or a disconnection leaves nothing behind.
TEST_F(CameraLinkFixture, IdentifiesTheModelByName) {
    struct Case {
        const char* model;
        int index;
    };
    const Case cases[] = {{"PowerShot G1", psModelIndex::kG1},
                          {"PowerShot G2", psModelIndex::kG2},
                          {"PowerShot Pro90 IS", psModelIndex::kPro90IS},
                          {"PowerShot S40", psModelIndex::kOther}};
    for (const Case& c : cases) {
        simcam::SimConfig config = simcam::DefaultConfigFor(c.model);
        // Must come before Connect, because the link learns the model while connecting.
        simcam::SetConfig(config);
        Connect();
        EXPECT_EQ(link->GetModelIndex(), c.index) << c.model;
        EXPECT_EQ(link->ModelName(), c.model);
        // Frees the old link before the next round. Connect builds the new link before assigning
        // it, so otherwise two would exist at the same time.
        link.reset();
    }
}

// The link numbers the model by its installed name, whatever its case.
TEST(ModelIndex, NamesMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"PowerShot G1", psModelIndex::kG1},
        {"powershot g2", psModelIndex::kG2},
        {"POWERSHOT PRO90 IS", psModelIndex::kPro90IS},
        {"PowerShot g1", psModelIndex::kG1},
        {"PowerShot G2 ", psModelIndex::kOther},  // the whole name
        {"PowerShot G", psModelIndex::kOther},
        {"PowerShot Pro90", psModelIndex::kOther},
        {"", psModelIndex::kOther},
    };
    for (const Case& c : cases) EXPECT_EQ(psModelIndex::Of(c.name), c.index) << c.name;
}

TEST_F(CameraLinkFixture, NoCameraFailsToConnect) {
    simcam::SimConfig config = simcam::GetConfig();
    // Only the attached flag changes; the rest of the current configuration is written back as it
    // was.
    config.bAttached = false;
    simcam::SetConfig(config);
    EXPECT_THROW(Connect(), psCException);
    // The exception leaves make_unique before the assignment, so the pointer keeps its null value.
    EXPECT_EQ(link, nullptr);
}

TEST_F(CameraLinkFixture, ShutdownClassEventsAreReportedAndKillTheCamera) {
    struct Case {
        uint32_t number;
        const char* text;  // "" when the event says nothing to the user
    };
    // The last row is an event without a message: the camera still counts as lost, but the user is
    // told nothing.
    const Case cases[] = {
        {2, "Camera mode dial has changed\nConnection to camera lost."},
        {3, "CompactFlash door has been opened\nConnection to camera lost."},
        {4, "Battery door has been opened\nConnection to camera lost."},
        {5, "Connection lost, camera has shutdown"},
        {13, "USB connection to camera lost."},
        {7, ""},
    };
    for (const Case& c : cases) {
        // Each event ends the connection, so every row needs a fresh one.
        Connect();
        owner.errors.clear();
        platform::CDebugCapture trace;
        simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | c.number);
        // Raising the event only queues it; the link handles it during this pump.
        owner.window.Pump();
        EXPECT_FALSE(link->IsAlive()) << c.number;
        EXPECT_NE(trace.Text().find("psEVENT_SEVERITY_SHUTDOWN\n"), std::string::npos);
        if (*c.text)
            EXPECT_EQ(owner.errors, std::vector<std::string>{c.text}) << c.number;
        else
            EXPECT_TRUE(owner.errors.empty()) << c.number;
        // A dead camera is not sent the leave-release-mode command: no failure.
        EXPECT_NO_THROW(link->Shutdown());
        link.reset();
        simcam::Faults().Reset();
    }
}

TEST_F(CameraLinkFixture, AboutToShutDownIsAnsweredSoTheCameraStaysAwake) {
    Connect();
    platform::CDebugCapture trace;
    simcam::Faults().RaiseEvent(psEvent::kSeverityWarning | psEvent::kAboutToShutDown);
    owner.window.Pump();
    EXPECT_NE(trace.Text().find("Camera is about to shutdown\n"), std::string::npos);
    EXPECT_TRUE(link->IsAlive());
    EXPECT_TRUE(owner.errors.empty());
    psReleaseParams block{};
    // Reading the parameters needs an answer from the camera, which is stronger evidence than the
    // link's own flag.
    EXPECT_NO_THROW(link->GetReleaseParams(&block));
    Shoot(kLargeFine);
    EXPECT_EQ(owner.finished.back().strError, "");
}

TEST_F(CameraLinkFixture, AFolderThatCannotBeMadeStopsTheShotBeforeTheCamera) {
    struct Case {
        const char* base;
        const char* error;
    };
    // A plain file where a folder must go; a drive where nothing can be made.
    env.MapDrive('R', "/proc");
    // C:\Shots becomes a real folder and 2001 inside it an ordinary file, so the first case fails
    // on the file and not on a missing parent.
    ASSERT_TRUE(platform::CreateDirectoryOne("C:\\Shots"));
    const int fd =
        platform::FileOpen("C:\\Shots\\2001", platform::kOpenWrite | platform::kOpenCreate);
    ASSERT_GE(fd, 0);
    // Only the file's existence matters, so it is closed at once and stays empty.
    platform::FileClose(fd);
    const Case cases[] = {
        {"C:\\Shots\\2001\\IMG_0001.", "Invalid directory for images:\n~/Shots/2001"},
        {"R:\\Pictures\\IMG_0001.",
         "Error creating directory for images:\n/proc/Pictures\nPlease check that drive is not "
         "read-only."},
    };
    Connect();
    for (const Case& c : cases) {
        owner.errors.clear();
        owner.statusTexts.clear();
        const size_t before = owner.finished.size();
        // Called directly with a fixed stem, because the fixture's Release would take its name
        // from the naming settings.
        link->TakePicture(c.base, true);
        owner.window.Pump();
        // A refused shot still has to report its end exactly once, or an owner waiting for it
        // would wait for ever.
        ASSERT_EQ(owner.finished.size(), before + 1);
        EXPECT_EQ(owner.finished.back().strError, c.error);
        EXPECT_EQ(owner.errors, std::vector<std::string>{c.error});
        // Nothing was released.
        EXPECT_TRUE(owner.statusTexts.empty());
    }
    // The next shot works.
    Shoot(kLargeFine);
    EXPECT_EQ(owner.finished.back().strError, "");
}

TEST_F(CameraLinkFixture, APreviewNeedsNoFolder) {
    naming.m_strBaseDirectory = "C:\\NotThereYet";
    Connect();
    Shoot(kLargeFine, /*preview=*/true);
    EXPECT_EQ(owner.finished.back().strError, "");
    // The folder named in the settings must still be missing, so the preview did not create it on
    // the way.
    EXPECT_FALSE(platform::PathExists("C:\\NotThereYet"));
    EXPECT_FALSE(link->IsPreview());
}

TEST_F(CameraLinkFixture, ACompletedReleaseWithNothingAnnouncedStillEndsTheShot) {
    Connect();
    // Called with no release before it, so there is no picture to fetch. The shot must end all the
    // same, with empty texts and no error.
    link->ProcessTransfers();
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0].strAttributes, "");
    EXPECT_EQ(owner.finished[0].strSummary, "");
    EXPECT_EQ(owner.finished[0].strError, "");
}

TEST_F(CameraLinkFixture, ZoomAndParametersForwardToTheCamera) {
    Connect();
    const uint32_t word = link->GetZoomPosition();
    // The zoom word carries the maximum as well as the position, so the maximum is taken from the
    // word just read and only the position becomes 0.
    link->SetZoomPosition(psZoom::Make(psZoom::Maximum(word), 0));
    EXPECT_EQ(psZoom::Position(link->GetZoomPosition()), 0u);
    psReleaseParams block{};
    // The block is read first so that only the white balance differs when it is sent back.
    link->GetReleaseParams(&block);
    block.nWhiteBalance = psWhiteBalance::kTungsten;
    link->SetReleaseParams(&block);
    // A second, zeroed block makes sure that the value checked comes from the camera and not from
    // the block that was sent.
    psReleaseParams back{};
    link->GetReleaseParams(&back);
    EXPECT_EQ(back.nWhiteBalance, psWhiteBalance::kTungsten);
}

TEST_F(CameraLinkFixture, ADisconnectDuringAShotLeavesNothingForTheNextConnection) {
    Connect();
    // Release does not pump, unlike Shoot, so the shot's events are still waiting when the link
    // goes away.
    Release(kLargeFine);
    // Gone before any of the shot's events have been handled.
    EXPECT_NO_THROW(link->Shutdown());
    link.reset();
    // Delivers whatever is still queued after the link has been destroyed; none of it may reach
    // the owner as a finished shot.
    owner.window.Pump();
    EXPECT_TRUE(owner.finished.empty());

    Connect();
    Shoot(kLargeFine);
    // The list was never cleared, so a count of 1 means that only the second connection's shot was
    // reported.
    ASSERT_EQ(owner.finished.size(), 1u);
    EXPECT_EQ(owner.finished[0].strError, "");
    EXPECT_TRUE(owner.messageBox.boxes.empty());
}

}  // namespace
