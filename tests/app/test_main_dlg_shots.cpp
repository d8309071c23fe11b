// Shots from the main window against the simulated camera: JPEG, raw and
// preview shots, the busy guard, Delete, the mouse actions, and the ways a
// shot can fail.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "app/CDialogTemplate.h"
#include "app/CHistogramDlg.h"
#include "app/CMainDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/MainDlgIds.h"
#include "camera/CCameraLink.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "settings/CSettingsStore.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"
#include "storage/FormatSize.h"

namespace {

using namespace mainDlg;
namespace fs = std::filesystem;

// Fixture for tests that start with a connected window. The helpers find controls by id and send
// real mouse events, so a test works as a user does and then checks the controls, the recorded
// message boxes and the files on disk. A shot is still running when Click() returns: check
// IsBusy() first, then call WaitUntilIdle(), and look at the results after that.
class MainDlgShotTest : public ConnectedAppFixture {
protected:
    // The id must be that of a line edit, such as the status, summary or focal length field.
    std::string Text(int id) const {
        return Control<QLineEdit>(*m_pMainDlg, id)->text().toStdString();
    }
    // Looking the control up as QAbstractButton lets one helper press push buttons and check boxes
    // alike. The event goes through Qt, so a disabled button ignores it, which a direct call of
    // the handler would not show.
    void Click(int id) const {
        QTest::mouseClick(Control<QAbstractButton>(*m_pMainDlg, id), Qt::LeftButton);
    }
    // True when the picture area shows something other than white.
    bool PictureShown() const {
        const QPixmap* picture = m_pMainDlg->Picture();
        if (!picture) return false;
        QImage image = picture->toImage();
        // Samples every 16th pixel both ways: a 320x240 image takes 20 x 15 = 300 reads instead of
        // 76,800. A coloured patch smaller than the grid can be missed, so this suits whole
        // pictures and not fine detail.
        for (int y = 0; y < image.height(); y += 16)
            for (int x = 0; x < image.width(); x += 16)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    }
};

TEST_F(MainDlgShotTest, JpegShotIsSavedShownAndDescribed) {
    Click(kIdRelease);
    // This has to come before the wait, which runs the shot to its end.
    EXPECT_TRUE(m_pMainDlg->IsBusy());
    WaitUntilIdle();

    const std::string path = HomePath(std::string(kShotFolder) + "/IMG_0001.jpg");
    // ASSERT and not EXPECT, because fs::file_size() below throws for a missing file. The size is
    // handed on in whole units of 1024 bytes, rounded down: 2,047 bytes count as 1.
    ASSERT_TRUE(fs::exists(path));
    // Comparing the whole list also catches stray files, which the check for one path would let
    // through.
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
    const std::string windowsPath = "C:\\V1Azudar\\2001\\07\\IMG_0001.jpg";
    EXPECT_EQ(m_pMainDlg->LastSavedFile(), windowsPath);
    // The user reads the host path; the window keeps the drive path.
    EXPECT_EQ(Text(kIdStatus), "Saved image ~/V1Azudar/2001/07/IMG_0001.jpg, " +
                                   FormatSize(static_cast<int32_t>(fs::file_size(path) / 1024)));
    EXPECT_TRUE(PictureShown());
    // An empty histogram has a maximum of 0, so anything above it shows that the picture's pixels
    // were counted.
    EXPECT_GT(m_pMainDlg->HistogramDlg().Histogram().Max(), 0);
    // Program mode at the simulator's exposure: "1/60 sec, f/2.8" and the like.
    EXPECT_NE(Text(kIdSummary).find(" sec, f/"), std::string::npos) << Text(kIdSummary);
    EXPECT_NE(m_pMainDlg->LastAttributes().find("Camera Model: Canon PowerShot G2"),
              std::string::npos)
        << m_pMainDlg->LastAttributes();
    // Both buttons are disabled in a window that has taken no picture yet; the saved shot is what
    // enables them.
    EXPECT_TRUE(Control<QPushButton>(*m_pMainDlg, kIdAttributes)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*m_pMainDlg, kIdDelete)->isEnabled());
    EXPECT_EQ(Control<QProgressBar>(*m_pMainDlg, kIdProgress)->value(), 0);
    EXPECT_TRUE(Control<QPushButton>(*m_pMainDlg, kIdRelease)->hasFocus());
    EXPECT_TRUE(m_messageBox.boxes.empty());

    // The next shot takes the next number.
    Click(kIdRelease);
    WaitUntilIdle();
    // The extra parentheses are needed: braces do not hide the comma between the two names from
    // the preprocessor, which would split the macro's arguments there.
    EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg"}));
}

TEST_F(MainDlgShotTest, EnterReleasesUnlessAnotherButtonHasTheFocus) {
    Control<QComboBox>(*m_pMainDlg, kIdIso)->setFocus();
    // The key goes to a list and not to Release, so a shot starting here shows that Enter releases
    // while the focus is elsewhere.
    QTest::keyClick(Control<QComboBox>(*m_pMainDlg, kIdIso), Qt::Key_Return);
    EXPECT_TRUE(m_pMainDlg->IsBusy());
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
    // The shot's end gives Release the focus: Space presses it.
    QTest::keyClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::Key_Space);
    EXPECT_TRUE(m_pMainDlg->IsBusy());
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles().size(), 2u);
}

TEST_F(MainDlgShotTest, ProgressBarMovesDuringTheTransfer) {
    auto* bar = Control<QProgressBar>(*m_pMainDlg, kIdProgress);
    std::vector<int> values;
    // Connected before the click so that the first moves are recorded too. QProgressBar emits
    // valueChanged only when the value differs, so the bar's resting 0 adds no entry before the
    // shot.
    QObject::connect(bar, &QProgressBar::valueChanged, [&values](int v) { values.push_back(v); });
    Click(kIdRelease);
    WaitUntilIdle();
    ASSERT_FALSE(values.empty());
    // Asks for a step on the way, not just the two ends: 40, 100, 0 would pass, while 100, 0 would
    // fail here. The next check then asks for the full 100.
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_NE(std::find(values.begin(), values.end(), 100), values.end());
    EXPECT_EQ(bar->value(), 0);  // back to 0 when the shot ends
}

TEST_F(MainDlgShotTest, RawShotSavesTheRawFileAndItsThumbnail) {
    auto* quality = Control<QComboBox>(*m_pMainDlg, kIdSizeQuality);
    // Setting the list is enough: the quality goes to the camera with the shot, and the attributes
    // checked below come back with it.
    quality->setCurrentIndex(0);  // CCD Raw
    Click(kIdRelease);
    WaitUntilIdle();
    // The raw file and its thumbnail share one number, so the pair counts as one picture.
    EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"IMG_0001.crw", "IMG_0001.thm"}));
    // Of the two files, the raw one is the picture that the window remembers and that Delete
    // starts from.
    EXPECT_EQ(m_pMainDlg->LastSavedFile(), "C:\\V1Azudar\\2001\\07\\IMG_0001.crw");
    EXPECT_TRUE(PictureShown());
    EXPECT_NE(m_pMainDlg->LastAttributes().find("Image quality: CCD Raw"), std::string::npos)
        << m_pMainDlg->LastAttributes();
}

TEST_F(MainDlgShotTest, PreviewIsShownButNotSaved) {
    Click(kIdPreview);
    WaitUntilIdle();
    EXPECT_FALSE(fs::exists(HomePath("V1Azudar")));  // not even a folder
    EXPECT_TRUE(PictureShown());
    // A saved shot would leave "Saved image ..." here; after a preview the status is back at the
    // release mode text.
    EXPECT_EQ(Text(kIdStatus), "Release mode.");
    EXPECT_EQ(m_pMainDlg->LastSavedFile(), "");
    // With no saved file there is nothing to delete, although a picture is on show.
    EXPECT_FALSE(Control<QPushButton>(*m_pMainDlg, kIdDelete)->isEnabled());
    // The camera's preview flag must be cleared when the shot ends. If it stayed set, the Release
    // below would be a preview as well and save nothing.
    EXPECT_FALSE(m_pMainDlg->Camera()->IsPreview());

    // The next shot is a normal one again.
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, SecondReleaseWhileBusyIsIgnored) {
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    // Three attempts while the first shot runs: both buttons, then DoRelease() directly. The
    // direct call bypasses the buttons, so the guard has to hold even when no button state stands
    // in the way.
    Click(kIdRelease);
    Click(kIdPreview);
    m_pMainDlg->DoRelease();
    WaitUntilIdle();
    // Let anything a second release would have started arrive too.
    QTest::qWait(50);
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    // A second shot that got through would show up here as IMG_0002.jpg.
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

// Esc or the close box while the picture is on its way: the window waits for
// it, says so, and closes once it is saved; asked again, it closes at once.
TEST_F(MainDlgShotTest, ClosingDuringAShotWaitsForItsPicture) {
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    // QDialog turns both Esc and the close box into reject(), so calling it stands for either.
    m_pMainDlg->reject();
    EXPECT_TRUE(m_pMainDlg->isVisible()) << "closed with the picture still on its way";
    EXPECT_EQ(Text(kIdStatus), "Closing once the picture is saved...");
    // The picture arrives and the window closes while events are pumped, so the check above for a
    // visible window had to come first.
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->isVisible(); }))
        << "the window never closed";
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
    // The postponed close has the same result as an immediate one.
    EXPECT_EQ(m_pMainDlg->result(), QDialog::Rejected);
}

TEST_F(MainDlgShotTest, ClosingTwiceDuringAShotClosesAtOnce) {
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    m_pMainDlg->reject();
    // No events are pumped between the two calls, so it is the second request itself that closes
    // the window and not the end of the shot.
    m_pMainDlg->reject();
    EXPECT_FALSE(m_pMainDlg->isVisible());
}

// A shot that fails, or is dropped, while the window waits for it still
// lets the window close: the failure is shown first, nothing is kept.
TEST_F(MainDlgShotTest, ClosingDuringAShotThatFailsClosesAfterTheError) {
    // The fault is set up before the click so that it is in place when this shot's transfer
    // begins.
    simcam::Faults().CutNextTransfer(1000, psErr::Llsdk(psErr::COMM_DISCONNECTED));
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    m_pMainDlg->reject();
    EXPECT_TRUE(m_pMainDlg->isVisible());
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->isVisible(); }))
        << "the window never closed";
    // Exactly one box: the failure is reported once, and the pending close adds no second message.
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Exception Error");
    EXPECT_TRUE(ShotFiles().empty());
}

TEST_F(MainDlgShotTest, ClosingDuringAShotThatIsDisconnectedCloses) {
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    m_pMainDlg->reject();
    // While connected, this button disconnects. That ends the shot within the click, so IsBusy()
    // is false at once; the window itself closes later, while events are pumped.
    Click(kIdConnect);
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->isVisible(); }))
        << "the window never closed";
    EXPECT_TRUE(ShotFiles().empty());
}

TEST_F(MainDlgShotTest, ClosingWhileIdleClosesAtOnce) {
    // The counterpart of the tests above: with no shot running there is nothing to wait for, so no
    // pumping is needed before the check.
    m_pMainDlg->reject();
    EXPECT_FALSE(m_pMainDlg->isVisible());
}

TEST_F(MainDlgShotTest, DeleteAsksFirstAndDeletesOnYes) {
    Click(kIdRelease);
    WaitUntilIdle();
    const std::string path = HomePath(std::string(kShotFolder) + "/IMG_0001.jpg");
    const std::string windowsPath = "C:\\V1Azudar\\2001\\07\\IMG_0001.jpg";
    // A copy, not a reference, so that the comparison after the deletion is against the old state
    // and not against the live histogram itself.
    CHistogram histogram = m_pMainDlg->HistogramDlg().Histogram();

    // The reply has to be queued before the click, because the question is asked and answered
    // before Click() returns. After No, the file, the picture and the Delete button must all be as
    // they were.
    m_messageBox.Answer(platform::MbAnswer::No);
    Click(kIdDelete);
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    // The question names the host path, as the status line does, although the window keeps the
    // drive path.
    EXPECT_EQ(m_messageBox.boxes[0].strText,
              "Are you sure you wish to delete:\n~/V1Azudar/2001/07/IMG_0001.jpg");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ShotLinker");
    EXPECT_EQ(m_messageBox.boxes[0].buttons, platform::MbButtons::YesNo);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(PictureShown());
    EXPECT_TRUE(Control<QPushButton>(*m_pMainDlg, kIdDelete)->isEnabled());

    m_messageBox.Answer(platform::MbAnswer::Yes);
    Click(kIdDelete);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Text(kIdStatus), "Deleted ~/V1Azudar/2001/07/IMG_0001.jpg");
    // Deleting clears what refers to the file: the picture, the remembered path and with it the
    // Delete button.
    EXPECT_EQ(m_pMainDlg->Picture(), nullptr);
    EXPECT_EQ(m_pMainDlg->LastSavedFile(), "");
    EXPECT_FALSE(Control<QPushButton>(*m_pMainDlg, kIdDelete)->isEnabled());
    // The histogram and the attributes of the deleted picture stay.
    EXPECT_EQ(m_pMainDlg->HistogramDlg().Histogram().Max(), histogram.Max());
    EXPECT_FALSE(m_pMainDlg->LastAttributes().empty());
}

// A picture that does not decode: what the window shows (nothing, an empty
// histogram), names (the status line) and deletes is this picture, never the
// one before it.
TEST_F(MainDlgShotTest, APictureThatDoesNotDecodeIsNamedShownAsNothingAndDeleted) {
    Click(kIdRelease);
    WaitUntilIdle();
    // These two make the later checks meaningful: a null picture and a maximum of 0 after the
    // second shot can then only come from a change.
    ASSERT_TRUE(PictureShown());
    ASSERT_GT(m_pMainDlg->HistogramDlg().Histogram().Max(), 0);

    simcam::Faults().SetUndecodableJpeg(true);
    Click(kIdRelease);
    WaitUntilIdle();
    // The fault is lifted after the window is idle again; earlier, the second picture might still
    // have been sent intact.
    simcam::Faults().Reset();
    const std::string second = "C:\\V1Azudar\\2001\\07\\IMG_0002.jpg";
    const std::string shown = "~/V1Azudar/2001/07/IMG_0002.jpg";
    // rfind() with position 0 looks at the start of the text alone, so a result of 0 means "begins
    // with". The size after the comma is left open.
    EXPECT_EQ(Text(kIdStatus).rfind("Saved image " + shown + ", ", 0), 0u) << Text(kIdStatus);
    // Failing to decode does not undo the save: the file is on disk and is the one the window now
    // refers to.
    EXPECT_EQ(m_pMainDlg->LastSavedFile(), second);
    EXPECT_EQ(m_pMainDlg->Picture(), nullptr);
    EXPECT_EQ(m_pMainDlg->HistogramDlg().Histogram().Max(), 0);
    EXPECT_TRUE(m_messageBox.boxes.empty());

    m_messageBox.Answer(platform::MbAnswer::Yes);
    Click(kIdDelete);
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strText, "Are you sure you wish to delete:\n" + shown);
    // The first picture must survive. Had the window kept the older path, IMG_0001.jpg would be
    // gone instead.
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, DeletingARawPictureDeletesItsThumbnail) {
    Control<QComboBox>(*m_pMainDlg, kIdSizeQuality)->setCurrentIndex(0);
    Click(kIdRelease);
    WaitUntilIdle();
    // Makes sure that both files exist first; otherwise the empty folder below would say nothing
    // about the thumbnail.
    ASSERT_EQ(ShotFiles().size(), 2u);
    // No reply is queued here: the test relies on the message box's default reply letting the
    // deletion through.
    Click(kIdDelete);
    EXPECT_TRUE(ShotFiles().empty());
}

TEST_F(MainDlgShotTest, DisconnectDuringAShotEndsIt) {
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    // The button is a toggle: it disconnects now and connects again further down. The checks that
    // follow run without a wait, so the shot must end within this click.
    Click(kIdConnect);
    EXPECT_FALSE(m_pMainDlg->IsConnected());
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    EXPECT_EQ(Control<QProgressBar>(*m_pMainDlg, kIdProgress)->value(), 0);
    EXPECT_EQ(Text(kIdStatus), "Not connected to camera");
    QTest::qWait(50);  // nothing of the lost shot arrives any more
    EXPECT_TRUE(ShotFiles().empty());
    EXPECT_TRUE(m_messageBox.boxes.empty());

    Click(kIdConnect);
    ASSERT_TRUE(m_pMainDlg->IsConnected());
    Click(kIdRelease);
    WaitUntilIdle();
    // The lost shot left no file and used up no number, so the first picture after reconnecting is
    // 0001.
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, ClosingTheWindowDuringAShotDropsWhatIsStillOnItsWay) {
    // A value unlike the slider's starting position of 10, so that finding 4 in the store proves
    // that this window wrote it.
    Control<QSlider>(*m_pMainDlg, kIdZoom)->setValue(4);
    Click(kIdRelease);
    ASSERT_TRUE(m_pMainDlg->IsBusy());
    // Ends the window while the shot is still running. m_pMainDlg must not be used after this, so
    // the rest of the test looks at the disk and the store.
    CloseMainDlg();
    // Work the camera had posted for the window must not run on its remains.
    QTest::qWait(50);
    EXPECT_TRUE(ShotFiles().empty());
    // The window wrote its settings on the way out.
    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    CStoredSettings stored;
    store.Read(stored);
    EXPECT_EQ(stored.nZoom, 4);
}

TEST_F(MainDlgShotTest, CameraRefusingTheSettingsIsReportedAndReleaseWorksAfter) {
    const psResult busy = psErr::Llsdk(psErr::DEVICE_BUSY);
    // The fault stays in force until the same command is set to 0 further down.
    simcam::Faults().FailCommand(psCommand::kSetReleaseParams, busy);
    Click(kIdPreview);
    // The refusal comes while the shot is being started, so the window is already idle when the
    // click returns, without a wait.
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Exception Error");
    // This error is shown by its number: the value of busy in hexadecimal. A lost connection, by
    // contrast, has a sentence of its own.
    EXPECT_EQ(m_messageBox.boxes[0].strText, "PowerShot SDK Exception (0x02000081)");
    EXPECT_EQ(m_messageBox.boxes[0].icon, platform::MbIcon::Stop);
    // A failed shot replaces the attributes with "Unknown", and the Attributes button is enabled
    // to show that text.
    EXPECT_EQ(m_pMainDlg->LastAttributes(), "Unknown");
    EXPECT_TRUE(Control<QPushButton>(*m_pMainDlg, kIdAttributes)->isEnabled());
    // The failed preview must clear the flag too, or the Release at the end would take another
    // preview and save no file.
    EXPECT_FALSE(m_pMainDlg->Camera()->IsPreview());

    simcam::Faults().FailCommand(psCommand::kSetReleaseParams, 0);
    WaitUntilIdle();  // as a user's next click comes after the window is idle again
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, FolderThatCannotBeCreatedEndsTheShotAtOnce) {
    // A file where the year folder should be.
    fs::create_directories(HomePath("V1Azudar"));
    { std::ofstream(HomePath("V1Azudar/2001")) << "x"; }
    Click(kIdRelease);
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    // The message names the level that failed, the year, and not the month folder that was wanted
    // in the end.
    EXPECT_EQ(m_messageBox.boxes[0].strText, "Invalid directory for images:\n~/V1Azudar/2001");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
    EXPECT_EQ(m_pMainDlg->LastAttributes(), "Unknown");
    EXPECT_EQ(Text(kIdSummary), "");
}

TEST_F(MainDlgShotTest, LostConnectionIsReported) {
    // An event code is a severity combined with a cause by OR. The report reaches the window
    // through the event loop, hence the pumping before the box is checked.
    simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
    ASSERT_TRUE(PumpUntil([this] { return !m_messageBox.boxes.empty(); }));
    EXPECT_EQ(m_messageBox.boxes[0].strText, "USB connection to camera lost.");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
    // The link stays until the user disconnects; that works without a camera.
    EXPECT_TRUE(m_pMainDlg->IsConnected());
    Click(kIdConnect);
    EXPECT_FALSE(m_pMainDlg->IsConnected());
}

TEST_F(MainDlgShotTest, ShotFailingAfterTheReleaseLeavesTheWindowUsable) {
    simcam::Faults().CutNextTransfer(1000, psErr::Llsdk(psErr::COMM_DISCONNECTED));
    Click(kIdRelease);
    WaitUntilIdle();
    // Guards the access to boxes[0]; the number of boxes is left open.
    ASSERT_FALSE(m_messageBox.boxes.empty());
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Exception Error");
    EXPECT_EQ(m_pMainDlg->LastAttributes(), "Unknown");
    // The cut applies to one transfer, so this shot goes through without a reset. The last check
    // asks for some file and leaves its number open.
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_FALSE(ShotFiles().empty());
}

// One row of the mouse table: the button pressed, the action texts set for the middle and right
// buttons, and whether a shot must start. The strings are literals, so the bare pointers stay
// valid for the whole run.
struct MouseCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits, as GoogleTest requires.
    const char* pszName;
    Qt::MouseButton button;
    const char* pszMiddle;
    const char* pszRight;
    bool bShot;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const MouseCase& c, std::ostream* out) {
    *out << c.pszName;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// beside the one the fixture already has.
class MainDlgMouseTest : public MainDlgShotTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MainDlgMouseTest, ButtonOverThePictureRunsItsAction) {
    const MouseCase& c = GetParam();
    // Both texts are set in each case so that a mix-up shows: in RightNone the middle button has
    // "Preview", and a window reading the wrong text would start a shot.
    m_pMainDlg->MoreSettings().m_strMiddleButtonAction = c.pszMiddle;
    m_pMainDlg->MoreSettings().m_strRightButtonAction = c.pszRight;
    // The position is relative to the picture label, not to the window.
    QTest::mouseClick(Control<QLabel>(*m_pMainDlg, kIdPicture), c.button, {}, QPoint(100, 100));
    EXPECT_EQ(m_pMainDlg->IsBusy(), c.bShot);
    WaitUntilIdle();
    // The actions ask for "Preview": nothing is saved.
    EXPECT_TRUE(ShotFiles().empty());
}

// The values in a row are the name, the button, the middle text, the right text and the expected
// shot. LeftNothing sets both texts to "Preview" to show that the left button takes its action
// from neither.
INSTANTIATE_TEST_SUITE_P(
    Actions, MainDlgMouseTest,
    ::testing::Values(MouseCase{"RightPreview", Qt::RightButton, "None", "Preview", true},
                      MouseCase{"RightNone", Qt::RightButton, "Preview", "None", false},
                      MouseCase{"MiddlePreview", Qt::MiddleButton, "Preview", "None", true},
                      // The texts are compared exactly, case included.
                      MouseCase{"RightLowerCase", Qt::RightButton, "None", "preview", false},
                      MouseCase{"LeftNothing", Qt::LeftButton, "Preview", "Preview", false}),
    [](const ::testing::TestParamInfo<MouseCase>& param) { return param.param.pszName; });

TEST_F(MainDlgShotTest, MouseButtonOverAControlDoesNothing) {
    // "Release" rather than "Preview", so that the one click that counts leaves a file behind.
    m_pMainDlg->MoreSettings().m_strRightButtonAction = "Release";
    QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdAttributes), Qt::RightButton);
    QTest::mouseClick(Control<QSlider>(*m_pMainDlg, kIdZoom), Qt::RightButton);
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    // The same button at a spot without a control does start a shot, which shows that the two
    // clicks above were ignored because of where they landed.
    QTest::mouseClick(m_pMainDlg.get(), Qt::RightButton, {}, QPoint(5, 5));  // the window itself
    EXPECT_TRUE(m_pMainDlg->IsBusy());
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, WheelZoomsWhenAskedTo) {
    auto* zoom = Control<QSlider>(*m_pMainDlg, kIdZoom);
    // Sends a wheel event with the given angle delta. Qt counts 120 for one notch of an ordinary
    // wheel, positive when turned away from the user.
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(200, 200), m_pMainDlg->mapToGlobal(QPointF(200, 200)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent events do not climb to the parent as the desktop's do: the
        // window gets the wheel the picture area leaves to it.
        QApplication::sendEvent(m_pMainDlg.get(), &event);
    };
    wheel(240);
    EXPECT_EQ(zoom->value(), 10);  // the wheel action is "None"

    m_pMainDlg->MoreSettings().m_strMouseWheelAction = "Zoom";
    wheel(240);  // away from the user: two steps toward Tele
    // 240 / 120 = 2 notches, and 10 - 2 = 8: turning away from the user lowers the value, because
    // 0 is the Tele end.
    EXPECT_EQ(zoom->value(), 8);
    EXPECT_EQ(Text(kIdFocalLength), "8.3");
    wheel(100);  // less than a notch
    EXPECT_EQ(zoom->value(), 8);
    // Ten notches back from 8 would give 18, so the slider stops at its maximum of 10.
    wheel(-1200);
    EXPECT_EQ(zoom->value(), 10);  // held at Wide
    EXPECT_EQ(Text(kIdFocalLength), "7.0");
}

TEST_F(MainDlgShotTest, ZoomThatTheCameraRefusesIsReported) {
    auto* zoom = Control<QSlider>(*m_pMainDlg, kIdZoom);
    simcam::Faults().FailCommand(psCommand::kSetZoomPosition,
                                 psErr::Llsdk(psErr::COMM_DISCONNECTED));
    // Moving the slider sends the position to the camera straight away, so the box is there
    // without any pumping.
    zoom->setValue(4);
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Exception Error");
    EXPECT_EQ(m_messageBox.boxes[0].strText, "USB connection to camera lost.");
    EXPECT_FALSE(m_pMainDlg->IsBusy());

    simcam::Faults().FailCommand(psCommand::kSetZoomPosition, 0);
    // The Tele end. The focal length following the slider shows that the earlier refusal did not
    // leave the zoom stuck.
    zoom->setValue(0);
    EXPECT_EQ(Text(kIdFocalLength), "21.0");
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(MainDlgShotTest, HistogramCheckBoxShowsAndHidesTheWindow) {
    auto* check = Control<QCheckBox>(*m_pMainDlg, kIdHistogram);
    CHistogramDlg& histogram = m_pMainDlg->HistogramDlg();
    EXPECT_FALSE(histogram.isVisible());
    Click(kIdHistogram);
    EXPECT_TRUE(histogram.isVisible());
    histogram.close();  // the close box
    EXPECT_FALSE(histogram.isVisible());
    // Closing the histogram must clear the tick as well. Otherwise the next click would untick the
    // box and hide a window that is already gone instead of showing it.
    EXPECT_FALSE(check->isChecked());
    Click(kIdHistogram);
    EXPECT_TRUE(histogram.isVisible());
    Click(kIdHistogram);
    EXPECT_FALSE(histogram.isVisible());
}

TEST_F(MainDlgShotTest, HistogramWindowGoesAwayWhileMinimised) {
    CHistogramDlg& histogram = m_pMainDlg->HistogramDlg();
    Click(kIdHistogram);
    ASSERT_TRUE(histogram.isVisible());
    m_pMainDlg->showMinimized();
    // Minimising hides the histogram but leaves the box ticked, and the tick is what brings it
    // back on restore.
    EXPECT_FALSE(histogram.isVisible());
    m_pMainDlg->showNormal();
    EXPECT_TRUE(histogram.isVisible());

    Click(kIdHistogram);  // unticked: it stays hidden on restore
    m_pMainDlg->showMinimized();
    m_pMainDlg->showNormal();
    EXPECT_FALSE(histogram.isVisible());
}

TEST_F(MainDlgShotTest, AttributesDialogShowsTheLastPicturesText) {
    Click(kIdRelease);
    WaitUntilIdle();
    std::string shown;
    // Must be registered before the click: the dialog is modal, so Click() returns only once it
    // has closed. The callback therefore has to press the button that closes it, or the test would
    // hang.
    OnNextModal([&shown](QWidget* dialog) {
        shown = Control<QPlainTextEdit>(*dialog, 1063)->toPlainText().toStdString();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Image Attributes");
        QTest::mouseClick(Control<QPushButton>(*dialog, 1), Qt::LeftButton);
    });
    Click(kIdAttributes);
    std::string expected = m_pMainDlg->LastAttributes();
    // The attributes end their lines with CR LF, while QPlainTextEdit returns LF alone, so
    // "a\r\nb" has to become "a\nb" before the two are compared. Each pass removes one pair, until
    // find() reports none.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.replace(at, 2, "\n");
    EXPECT_EQ(shown, expected);
    // The leading line break shows that the entry starts a line of its own.
    EXPECT_NE(shown.find("\nAperture: "), std::string::npos);
}

// The camera's texts are single-byte: a Latin-1 owner name reads as written.
TEST_F(MainDlgShotTest, ALatin1OwnerNameIsShownAsWritten) {
    simcam::SimConfig config = simcam::GetConfig();
    // 0xFC is the u with two dots in Latin-1. A hex escape takes in all the hex digits that follow
    // it, so this spelling works because r and l are not hex digits.
    config.strOwner = "J\xfcrgen M\xfcller";
    SetSimConfig(config);
    Click(kIdRelease);
    WaitUntilIdle();
    // Kept as a QString, so that characters are compared and not the bytes of an encoding.
    QString shown;
    OnNextModal([&shown](QWidget* dialog) {
        shown = Control<QPlainTextEdit>(*dialog, 1063)->toPlainText();
        QTest::mouseClick(Control<QPushButton>(*dialog, 1), Qt::LeftButton);
    });
    Click(kIdAttributes);
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Owner: J\u00fcrgen M\u00fcller\n")))
        << shown.toStdString();
}

// The free-space field follows the drive of the base folder: it is read
// again after every shot and whenever More Settings closes.
TEST_F(MainDlgShotTest, FreeSpaceIsReadAgainAfterAShotAndAfterMoreSettings) {
    QLineEdit* freeSpace = Control<QLineEdit>(*m_pMainDlg, kIdFreeSpace);
    auto expectRefreshed = [freeSpace](const char* after) {
        const std::string text = freeSpace->text().toStdString();
        EXPECT_NE(text, "stale") << after;
        // The length test comes first because size() - 5 is unsigned: for an empty text it would
        // wrap to a huge position and compare() would throw. In "1.2 GB free" the last five
        // characters are " free".
        EXPECT_TRUE(text.size() > 5 && text.compare(text.size() - 5, 5, " free") == 0)
            << after << ": " << text;
    };
    // A text that the window would not write itself, so its disappearance proves that the field
    // was filled again.
    freeSpace->setText("stale");
    Click(kIdRelease);
    WaitUntilIdle();
    expectRefreshed("a shot");

    // Cancel is tested as well as OK, since the refresh must not depend on how the dialog was
    // closed.
    for (const int button : {CMoreSettingsDlg::kIdOk, CMoreSettingsDlg::kIdCancel}) {
        freeSpace->setText("stale");
        OnNextModal([button](QWidget* dialog) {
            QTest::mouseClick(Control<QPushButton>(*dialog, button), Qt::LeftButton);
        });
        Click(kIdMoreSettings);
        expectRefreshed(button == CMoreSettingsDlg::kIdOk ? "More Settings OK"
                                                          : "More Settings Cancel");
    }
}

TEST_F(MainDlgShotTest, CancellingMoreSettingsRestoresTheBaseFolderOnly) {
    OnNextModal([](QWidget* dialog) {
        auto* folder = Control<QLineEdit>(*dialog, CMoreSettingsDlg::kIdBaseDirectory);
        // With everything selected, the typed text replaces the old folder instead of being added
        // to it.
        folder->selectAll();
        QTest::keyClicks(folder, "C:\\Other");
        QTest::mouseClick(Control<QCheckBox>(*dialog, CMoreSettingsDlg::kIdDaySubDir),
                          Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(*dialog, CMoreSettingsDlg::kIdCancel),
                          Qt::LeftButton);
    });
    Click(kIdMoreSettings);
    CMoreSettingsDlg& more = m_pMainDlg->MoreSettings();
    EXPECT_EQ(more.m_naming.m_strBaseDirectory, "C:\\V1Azudar");
    // The day folder ticked before Cancel stays on; the base folder is what goes back. The shot
    // below confirms both, landing in the old folder with the day, 15, added.
    EXPECT_EQ(more.m_naming.m_bDaySubDir, 1);
    Click(kIdRelease);
    WaitUntilIdle();
    EXPECT_TRUE(fs::exists(HomePath("V1Azudar/2001/07/15/IMG_0001.jpg")));
}

TEST_F(MainDlgShotTest, MoreSettingsOkKeepsANewBaseFolder) {
    OnNextModal([](QWidget* dialog) {
        auto* folder = Control<QLineEdit>(*dialog, CMoreSettingsDlg::kIdBaseDirectory);
        folder->setText("C:\\Shots");
        QTest::mouseClick(Control<QPushButton>(*dialog, CMoreSettingsDlg::kIdOk), Qt::LeftButton);
    });
    Click(kIdMoreSettings);
    Click(kIdRelease);
    WaitUntilIdle();
    // C:\Shots is the folder Shots in the test's home, so a new base folder replaces V1Azudar and
    // the year and month follow as before.
    EXPECT_TRUE(fs::exists(HomePath("Shots/2001/07/IMG_0001.jpg")));
}

}  // namespace
