// A time-lapse sequence run from the main window's "Time Lapse..." button
// against the simulated camera: every shot goes through the normal Release
// flow and lands on disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CTimeLapseDlg.h"
#include "app/IPathPicker.h"
#include "app/MainDlgIds.h"
#include "backend/CCameraSettings.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "simcam/SimCamera.h"
#include "simcam/SimFaults.h"
#include "support/InterruptedRecord.h"
#include "support/qt/CWindowTest.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/SequenceRecordText.h"

namespace {

// Host paths of the files in `folder` whose names begin with `prefix`.
std::vector<std::string> Matching(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            paths.push_back(entry.path().string());
    return paths;
}

// Answers the record picker with the path it was given ("" cancels).
class CRecordPicker : public IPathPicker {
public:
    bool PickFolder(QWidget*, const QString&, std::string*) override { return false; }
    bool PickFile(QWidget*, const QString&, const std::string& folder, const QString& filter,
                  std::string* hostPath) override {
        folders.push_back(folder);
        filters.push_back(filter.toStdString());
        *hostPath = answer;
        return !answer.empty();
    }
    std::string answer;
    std::vector<std::string> folders, filters;
};

class TimeLapseFromMainWindow : public CWindowTest {
protected:
    // Opens the dialog from the main window, runs `during` inside its modal
    // loop, then closes it with Cancel.
    void RunDialog(CMainDlg& main, const std::function<void(CTimeLapseDlg&)>& during) {
        bool ran = false;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CTimeLapseDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            during(*dialog);
            QTest::mouseClick(Control<QPushButton>(*dialog, CTimeLapseDlg::kIdCancel),
                              Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(main, mainDlg::kIdTimeLapse), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    // One tick a second on the test's clock, letting each shot's camera work
    // run, until the sequence ends.
    void RunSequence(CMainDlg& main, CTimeLapseDlg& dialog) {
        for (int i = 0; i < 200 && dialog.IsRunning(); ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
            ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        }
    }
    static std::string Status(CTimeLapseDlg& dialog) {
        return Control<QLineEdit>(dialog, CTimeLapseDlg::kIdStatus)->text().toStdString();
    }
    static void StartSequence(CTimeLapseDlg& dialog, const char* shots, const char* interval) {
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText(shots);
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText(interval);
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdStart), Qt::LeftButton);
    }
    static CRecordedSequence Record(const std::string& path) {
        CRecordedSequence record;
        std::string error;
        EXPECT_TRUE(CSequenceLog::Read(path, &record, &error)) << error;
        return record;
    }
};

// The program's own boxes (no recording box handed in): the dialog's boxes
// are the dialog's, so they stand in front of it.
TEST_F(TimeLapseFromMainWindow, TheDialogsBoxesAreOwnedByTheDialog) {
    CMainDlg main;
    main.show();
    struct CShownBox {
        QString text;
        QWidget* parent;
    };
    std::vector<CShownBox> shown;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        shown.push_back({box->text(), box->parentWidget()});
        box->done(QMessageBox::Ok);
    });
    QWidget* owner = nullptr;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        owner = &dialog;
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("x");
        closer.start();
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdStart), Qt::LeftButton);
        closer.stop();
    });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "Please enter an integer.");
    for (const CShownBox& box : shown) EXPECT_EQ(box.parent, owner) << box.text.toStdString();
}

TEST_F(TimeLapseFromMainWindow, FiveShotsTwoSecondsApartAreAllSaved) {
    CMainDlg main(&m_messageBox);
    main.show();
    ASSERT_TRUE(main.IsConnected());
    std::string status;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("5");
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("2");
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdStart), Qt::LeftButton);
        RunSequence(main, dialog);
        status = Status(dialog);
    });
    EXPECT_EQ(status, "Time-lapse sequence completed.");
    for (int n = 1; n <= 5; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "V1Azudar/2001/07/IMG_%04d.jpg", n);
        EXPECT_TRUE(std::filesystem::exists(HomePath(name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(HomePath("V1Azudar/2001/07/IMG_0006.jpg")));
    EXPECT_TRUE(m_messageBox.boxes.empty());
    EXPECT_TRUE(main.IsConnected());

    // The record lies beside the pictures, named after the start.
    const auto records = Matching(HomePath("V1Azudar/2001/07"), "TimeLapse-20010715-");
    ASSERT_EQ(records.size(), 1u);
    const CRecordedSequence record = Record(records[0]);
    EXPECT_EQ(record.schedule.nShots, 5);
    EXPECT_EQ(record.schedule.nInterval, 2);
    ASSERT_EQ(record.shots.size(), 5u);
    for (int n = 1; n <= 5; ++n) {
        const CRecordedShot& shot = record.shots[n - 1];
        EXPECT_EQ(shot.nShot, n);
        EXPECT_EQ(shot.strOutcome, "saved");
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", n);
        EXPECT_EQ(shot.files, std::vector<std::string>{name});
        EXPECT_GE(shot.tReleased, shot.tDue);
        EXPECT_GE(shot.tSaved, shot.tReleased);
    }
    EXPECT_TRUE(record.bEnded);
    EXPECT_EQ(record.strEnd, "completed");
}

// A picture lost on its way is no camera error: the shot is recorded as not
// saved and the sequence goes on, with no "Exception Error" box waiting for
// someone to close it while the sequence's timer runs.
TEST_F(TimeLapseFromMainWindow, APictureLostOnItsWayIsRecordedAndTheSequenceGoesOn) {
    CMainDlg main(&m_messageBox);
    main.show();
    std::string recordPath, lostStatus, countdownStatus;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        StartSequence(dialog, "3", "2");
        m_clock.Advance(1);
        dialog.OnTimer();  // the first shot
        // Each shot is waited for until it has ended, whatever the time the
        // camera's thread takes to begin it on a slow machine.
        ASSERT_TRUE(PumpUntil([&] {
            return main.StatusText().rfind("Saved image", 0) == 0 && !main.IsBusy();
        })) << main.StatusText();
        const std::string firstStatus = main.StatusText();
        simcam::Faults().CutNextTransfer(1000, psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
        m_clock.Advance(3);
        dialog.OnTimer();  // the second shot, whose picture is lost
        ASSERT_TRUE(PumpUntil([&] {
            return main.StatusText() != firstStatus && !main.IsBusy() && !main.DropsInput();
        })) << main.StatusText();
        lostStatus = main.StatusText();
        m_clock.Advance(1);
        dialog.OnTimer();  // a tick of the countdown
        countdownStatus = main.StatusText();
        RunSequence(main, dialog);
        recordPath = dialog.RecordPath();
    });
    EXPECT_TRUE(m_messageBox.boxes.empty()) << m_messageBox.boxes[0].strCaption;
    // The loss stays in sight until the next shot.
    EXPECT_EQ(lostStatus.rfind("PowerShot SDK Exception (0x", 0), 0u) << lostStatus;
    EXPECT_EQ(countdownStatus, lostStatus);
    const CRecordedSequence record = Record(recordPath);
    ASSERT_EQ(record.shots.size(), 3u);
    EXPECT_EQ(record.shots[0].strOutcome, "saved");
    EXPECT_EQ(record.shots[1].strOutcome.rfind("not saved: ", 0), 0u) << record.shots[1].strOutcome;
    EXPECT_TRUE(record.shots[1].files.empty());
    EXPECT_EQ(record.shots[2].strOutcome, "saved");
    EXPECT_EQ(record.strEnd, "completed");
    EXPECT_TRUE(main.IsConnected());
}

TEST_F(TimeLapseFromMainWindow, ARefusedReleaseAbandonsTheSequenceInsteadOfStallingIt) {
    CMainDlg main(&m_messageBox);
    main.show();
    std::string status;
    bool runningAtTheBox = true;
    std::string recordPath;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        StartSequence(dialog, "5", "2");
        for (int i = 0; i < 3; ++i) {  // the first shot, and two ticks
            m_clock.Advance(1);
            dialog.OnTimer();
            ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        }
        simcam::Faults().FailCommand(psCommand::kRelease,
                                     psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR));
        for (int i = 0; i < 10 && dialog.IsRunning(); ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
            if (!m_messageBox.boxes.empty()) runningAtTheBox = dialog.IsRunning();
        }
        simcam::Faults().FailCommand(psCommand::kRelease, 0);
        status = Status(dialog);
        recordPath = dialog.RecordPath();
        EXPECT_FALSE(dialog.IsRunning());
    });
    // One box, the sequence's own, and no "Exception Error" from the tick.
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
    EXPECT_FALSE(runningAtTheBox);
    // The shots before the fault were saved; the refused one is the last.
    const CRecordedSequence record = Record(recordPath);
    ASSERT_GE(record.shots.size(), 2u);
    const std::string taken = std::to_string(record.shots.size());
    EXPECT_EQ(status, "Sequence abandoned due to error after " + taken + " shots");
    EXPECT_EQ(record.shots.front().strOutcome, "saved");
    EXPECT_EQ(record.shots.back().strOutcome, "not saved: " + m_messageBox.boxes[0].strText);
    EXPECT_EQ(record.strEnd,
              "abandoned after " + taken + " shots: " + m_messageBox.boxes[0].strText);
    EXPECT_TRUE(main.IsConnected());
    EXPECT_FALSE(main.IsBusy());
}

// Before the first shot, the simulated camera's own delays (its shutter lag
// and processing: 1.8 s by default) are the shot time, not a G2's 6 s.
TEST_F(TimeLapseFromMainWindow, ThePlanCheckSaysBeforeStartWhenTheIntervalCannotBeKept) {
    simcam::SetTimingForTests(false);
    CMainDlg main(&m_messageBox);
    main.show();
    std::string tooShort, longEnough, tip, tipAfter;
    int shownFrom = -1;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("10");
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("2");
        tooShort = Status(dialog);
        // Longer than the field: shown from its start, whole in the tip.
        auto* field = Control<QLineEdit>(dialog, CTimeLapseDlg::kIdStatus);
        shownFrom = field->cursorPosition();
        tip = field->toolTip().toStdString();
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("4");
        longEnough = Status(dialog);
        tipAfter = field->toolTip().toStdString();
    });
    EXPECT_EQ(shownFrom, 0);
    EXPECT_EQ(tip, "<p>" + tooShort + "</p>");
    EXPECT_EQ(tipAfter, "");
    EXPECT_EQ(tooShort,
              "The interval is too short: a shot takes about 2 secs (from the simulated "
              "camera's settings), so the shortest interval that can be kept is 4 secs; the "
              "sequence will run 2 secs late per shot, 18 secs by the last.");
    EXPECT_EQ(longEnough, "");
}

TEST_F(TimeLapseFromMainWindow, ThePlanCheckSaysWhenTheCamerasCardCannotHoldAShot) {
    simcam::Faults().SetCardFreeKilobytes(10);
    CMainDlg main(&m_messageBox);
    main.show();
    ASSERT_TRUE(main.IsConnected());
    std::string status;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("10");
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("30");
        status = Status(dialog);
    });
    EXPECT_EQ(status,
              "The pictures will not fit on the camera's card: a shot of about 1.1 MB (typical) "
              "needs room there until it is saved, 10 KB free.");
}

// The card is read again once the first shot is saved: a card that filled
// meanwhile (another program, the camera's own button) changes the verdict,
// which the status line then says in the words of the check before Start.
TEST_F(TimeLapseFromMainWindow, ACardFoundTooSmallAfterTheFirstShotIsSaidOnTheStatusLine) {
    simcam::Faults().SetCardFreeKilobytes(64 * 1024);
    CMainDlg main(&m_messageBox);
    main.show();
    std::string before, after;
    std::string recordPath;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        StartSequence(dialog, "3", "30");
        before = Status(dialog);
        m_clock.Advance(1);
        simcam::Faults().SetCardFreeKilobytes(10);
        dialog.OnTimer();  // the first shot
        ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        m_clock.Advance(1);
        dialog.OnTimer();
        after = Status(dialog);
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdStart), Qt::LeftButton);
    });
    EXPECT_EQ(before, "");
    EXPECT_EQ(after.rfind("The pictures will not fit on the camera's card: a shot of about ", 0),
              0u)
        << after;
    EXPECT_NE(after.find(" needs room there until it is saved, 10 KB free."), std::string::npos)
        << after;
    EXPECT_EQ(after.find("(typical)"), std::string::npos) << "the shot's own size";
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

// A camera slow to come back after "Disconnect between shots": the failed
// reconnection is no camera error. Its hint goes on the status line, no box
// is shown, and it is retried at every tick until the camera is back.
TEST_F(TimeLapseFromMainWindow, AFailedReconnectionIsRetriedAtEveryTickWithoutABox) {
    int attempts = 0;
    CConnectHooks hooks;
    hooks.chooseBackend = [&attempts] {
        ++attempts;
        return std::string("libgphoto2");
    };
    hooks.failureHint = [] { return std::string("No camera found on USB."); };
    CMainDlg main(&m_messageBox, nullptr, nullptr, std::move(hooks));
    main.show();
    ASSERT_TRUE(main.IsConnected());
    std::string status, mainStatus, recordPath;
    int failedTicks = 0;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        Control<QCheckBox>(dialog, CTimeLapseDlg::kIdDisconnect)->setChecked(true);
        StartSequence(dialog, "2", "300");
        m_clock.Advance(1);
        dialog.OnTimer();  // the first shot
        ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy() && !main.DropsInput(); }));
        for (int i = 0; i < 5 && main.IsConnected(); ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
        }
        ASSERT_FALSE(main.IsConnected()) << "the link stayed up between distant shots";
        simcam::SimConfig config = simcam::GetConfig();
        config.bAttached = false;
        simcam::SetConfig(config);
        // Up to 15 s before the next shot nothing is tried; from then on at
        // every tick.
        const int before = attempts;
        for (int i = 0; i < 300 && dialog.IsRunning() && attempts < before + 5; ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
        }
        failedTicks = attempts - before;
        EXPECT_TRUE(dialog.IsRunning());
        mainStatus = main.StatusText();
        config.bAttached = true;
        simcam::SetConfig(config);
        RunSequence(main, dialog);
        status = Status(dialog);
        recordPath = dialog.RecordPath();
    });
    EXPECT_EQ(failedTicks, 5);
    EXPECT_EQ(mainStatus, "Error connecting to camera: No camera found on USB.");
    EXPECT_TRUE(m_messageBox.boxes.empty()) << m_messageBox.boxes[0].strText;
    EXPECT_EQ(status, "Time-lapse sequence completed.");
    const CRecordedSequence record = Record(recordPath);
    ASSERT_EQ(record.shots.size(), 2u);
    for (const CRecordedShot& shot : record.shots) EXPECT_EQ(shot.strOutcome, "saved");
    EXPECT_EQ(record.strEnd, "completed");
    EXPECT_TRUE(main.IsConnected());
}

TEST_F(TimeLapseFromMainWindow, KeepGoingReconnectsAfterALostCameraAndFinishesTheSequence) {
    ASSERT_TRUE(SaveCameraSettings({"auto", true, 5}));
    CMainDlg main(&m_messageBox);
    main.show();
    std::string status;
    std::string recordPath;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        StartSequence(dialog, "4", "3");
        m_clock.Advance(1);
        dialog.OnTimer();  // the first shot
        // Until the window takes input again: what it does then pumps the
        // event loop, where the dialog's own timer could tick over the
        // status this test reads.
        ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy() && !main.DropsInput(); }));
        simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost);
        // The event alone, not the dialog's own timer, which would already
        // reconnect.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Status(dialog), "Camera error, reconnecting: USB connection to camera lost.");
        RunSequence(main, dialog);
        status = Status(dialog);
        recordPath = dialog.RecordPath();
    });
    EXPECT_EQ(status, "Time-lapse sequence completed.");
    EXPECT_TRUE(m_messageBox.boxes.empty());
    const CRecordedSequence record = Record(recordPath);
    ASSERT_EQ(record.shots.size(), 4u);
    for (const CRecordedShot& shot : record.shots) EXPECT_EQ(shot.strOutcome, "saved");
    EXPECT_EQ(record.strEnd, "completed");
    EXPECT_TRUE(main.IsConnected());
}

TEST_F(TimeLapseFromMainWindow, CameraErrorAbandonsTheSequenceInsteadOfTheErrorBox) {
    CMainDlg main(&m_messageBox);
    main.show();
    std::string status;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("5");
        Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("2");
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdStart), Qt::LeftButton);
        for (int i = 0; i < 6; ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
            ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        }
        simcam::Faults().RaiseEvent(0x40000 | 3);  // the card door opens
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
        status = Status(dialog);
    });
    EXPECT_EQ(status.rfind("Sequence abandoned due to error after ", 0), 0u) << status;
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strText,
              "CompactFlash door has been opened\nConnection to camera lost.");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
}

// Resume... goes on with a record on its original schedule, as the command
// line's --resume does: the shots whose time passed are missed, the rest
// taken through the main window's Release flow.
TEST_F(TimeLapseFromMainWindow, ResumeGoesOnWithAnInterruptedSequenceOnItsSchedule) {
    CRecordPicker picker;
    CMainDlg main(&m_messageBox, &picker);
    main.show();
    ASSERT_TRUE(main.IsConnected());
    // Killed 9 s ago: shots 2 and 3 (due at 4 and 8) have passed.
    const std::time_t start = m_clock.Now() - 9;
    picker.answer = HomePath("night.csv");
    WriteInterruptedRecord(picker.answer, start, 8, 4);
    std::string shots, interval, status;
    RunDialog(main, [&](CTimeLapseDlg& dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdResume), Qt::LeftButton);
        EXPECT_TRUE(dialog.IsRunning());
        EXPECT_FALSE(Control<QPushButton>(dialog, CTimeLapseDlg::kIdResume)->isEnabled());
        shots = Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->text().toStdString();
        interval = Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->text().toStdString();
        RunSequence(main, dialog);
        status = Status(dialog);
        EXPECT_EQ(dialog.RecordPath(), picker.answer);
    });
    EXPECT_EQ(shots, "8");
    EXPECT_EQ(interval, "4");
    EXPECT_EQ(status, "Time-lapse sequence completed.");
    EXPECT_TRUE(m_messageBox.boxes.empty());
    ASSERT_EQ(picker.folders.size(), 1u);
    EXPECT_EQ(picker.folders[0], HomePath("V1Azudar/2001/07")) << "where the pictures go";
    EXPECT_EQ(picker.filters, std::vector<std::string>{"Time-lapse records (*.csv)"});

    const CRecordedSequence record = Record(picker.answer);
    EXPECT_EQ(record.strEnd, "completed");
    ASSERT_EQ(record.shots.size(), 8u);
    for (int n = 2; n <= 8; ++n) {
        const CRecordedShot& shot = record.shots[n - 1];
        SCOPED_TRACE(n);
        EXPECT_EQ(shot.nShot, n);
        EXPECT_EQ(shot.tDue, start + (n - 1) * 4) << "the original schedule";
        if (n <= 3) {
            EXPECT_EQ(shot.strOutcome, "missed: the sequence was not running");
        } else {
            EXPECT_EQ(shot.strOutcome, "saved");
            EXPECT_GE(shot.tReleased, shot.tDue);
        }
    }
    // The five shots left were taken one by one, not in a burst.
    for (int n = 5; n <= 8; ++n)
        EXPECT_GE(record.shots[n - 1].tReleased, record.shots[n - 2].tReleased + 4) << n;
}

TEST_F(TimeLapseFromMainWindow, ResumeRefusesACompletedOrUnreadableRecordAndStartsNothing) {
    CRecordPicker picker;
    CMainDlg main(&m_messageBox, &picker);
    main.show();
    const std::string completed = HomePath("done.csv");
    {
        std::ofstream out(completed);
        out << kSequenceRecordHeader << "\n"
            << FormatStartRow({m_clock.Now() - 100, 1, 10}) << "\n"
            << FormatEndRow(m_clock.Now() - 80, "completed") << "\n";
    }
    // Another sequence (the command line's, say) is running from this one.
    const std::string inUse = HomePath("running.csv");
    WriteInterruptedRecord(inUse, m_clock.Now() - 9, 8, 4);
    CSequenceLog runningLog;
    std::string error;
    ASSERT_TRUE(runningLog.Append(inUse, &error)) << error;
    const std::string notRecord = HomePath("notes.csv");
    { std::ofstream(notRecord) << "a,b,c\n"; }
    struct Case {
        std::string answer;
        std::string box;  // "" for none
        std::string caption;
    };
    const Case cases[] = {
        {"", "", ""},  // cancelled
        {completed, "The sequence of " + completed + " was completed; there is nothing to resume.",
         "ShotLinker"},
        {notRecord, "The sequence cannot be resumed:\n" + notRecord, "Warning"},
        {inUse,
         "The sequence cannot be resumed: its record cannot be written:\n" + inUse +
             ": the record is in use by a sequence that is running",
         "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_messageBox.boxes.clear();
        picker.answer = c.answer;
        bool running = true;
        RunDialog(main, [&](CTimeLapseDlg& dialog) {
            QTest::mouseClick(Control<QPushButton>(dialog, CTimeLapseDlg::kIdResume),
                              Qt::LeftButton);
            running = dialog.IsRunning();
        });
        EXPECT_FALSE(running);
        if (c.box.empty()) {
            EXPECT_TRUE(m_messageBox.boxes.empty());
            continue;
        }
        ASSERT_EQ(m_messageBox.boxes.size(), 1u);
        EXPECT_EQ(m_messageBox.boxes[0].strText.rfind(c.box, 0), 0u)
            << m_messageBox.boxes[0].strText;
        EXPECT_EQ(m_messageBox.boxes[0].strCaption, c.caption);
    }
}

}  // namespace
