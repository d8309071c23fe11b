// A time-lapse sequence run from the main window's "Time Lapse..." button
// against the simulated camera: every shot goes through the normal Release
// flow and lands on disk.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CTimeLapseDlg.h"
#include "app/MainDlgIds.h"
#include "simcam/SimCamera.h"
#include "support/qt/CWindowTest.h"

namespace {

// Drives a real main window and its modal dialog through a scripted conversation. RunDialog queues
// the script, opens the dialog and closes it with Cancel; the script fills in the fields, clicks
// Start and then acts as the timer, moving m_clock and calling OnTimer by hand. After each tick
// the event loop is pumped until the main window is no longer busy, so a shot finishes before the
// next second passes. Results are read from the status field, the private home folder and the
// recorded message boxes.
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
        // The action has to be queued before this click, because the click returns only after the
        // modal loop has ended. The captured locals therefore outlive the action that uses them.
        QTest::mouseClick(Control<QPushButton>(main, mainDlg::kIdTimeLapse), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    // One tick a second on the test's clock, letting each shot's camera work
    // run, until the sequence ends.
    void RunSequence(CMainDlg& main, CTimeLapseDlg& dialog) {
        // The cap of 200 ticks ends the loop if the sequence never stops; five shots two seconds
        // apart need only about ten.
        for (int i = 0; i < 200 && dialog.IsRunning(); ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
            ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        }
    }
    static std::string Status(CTimeLapseDlg& dialog) {
        return Control<QLineEdit>(dialog, CTimeLapseDlg::kIdStatus)->text().toStdString();
    }
};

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
        // Read while the dialog is still open, since RunDialog cancels it as soon as this action
        // returns.
        status = Status(dialog);
    });
    EXPECT_EQ(status, "Time-lapse sequence completed.");
    for (int n = 1; n <= 5; ++n) {
        char name[32];
        // The folder 2001/07 follows from the test clock, which starts on 15 July 2001; n = 1
        // gives IMG_0001.jpg.
        std::snprintf(name, sizeof name, "V1Azudar/2001/07/IMG_%04d.jpg", n);
        EXPECT_TRUE(std::filesystem::exists(HomePath(name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(HomePath("V1Azudar/2001/07/IMG_0006.jpg")));
    EXPECT_TRUE(m_messageBox.boxes.empty());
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
        // Six seconds are too few for five shots two seconds apart, so the sequence is still
        // running when the event arrives.
        for (int i = 0; i < 6; ++i) {
            m_clock.Advance(1);
            dialog.OnTimer();
            ASSERT_TRUE(PumpUntil([&] { return !main.IsBusy(); }));
        }
        simcam::Faults().RaiseEvent(0x40000 | 3);  // the card door opens
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
        status = Status(dialog);
    });
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the text open.
    EXPECT_EQ(status.rfind("Sequence abandoned due to error after ", 0), 0u) << status;
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strText,
              "CompactFlash door has been opened\nConnection to camera lost.");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "ERROR");
}

}  // namespace
