// The Time Lapse dialog's controls bound to the schedule: layout, entries,
// Start/Stop, the timer, errors and Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ctime>

#include "app/CDialogTemplate.h"
#include "app/CTimeLapseDlg.h"
#include "support/CFollowingClock.h"
#include "support/CRecordingMessageBox.h"
#include "support/qt/CQtTestApplication.h"

namespace {

// A main window whose shots keep it busy for three seconds.
struct FakeMainWindow : ITimeLapseHost {
    // Holds a reference to the fixture's clock value, not a copy, so each tick that raises it also
    // moves the host towards the end of its busy time.
    explicit FakeMainWindow(const std::time_t& clock) : now(clock) {}
    bool IsBusy() const override { return now < busyUntil; }
    std::string PictureOnItsWay() const override { return ""; }
    bool IsConnected() const override { return connected; }
    void DoRelease() override {
        ++releases;
        // With a shot at 1000001 the host is busy at 1000001 to 1000003 and free again at 1000004.
        // A release without a connection is still counted but makes nothing busy.
        if (connected) busyUntil = now + 3;
    }
    void ConnectIfNeeded() override {
        ++connects;
        connected = true;
    }
    void DisconnectIfConnected() override {
        ++disconnects;
        connected = false;
    }
    const std::time_t& now;
    std::time_t busyUntil = 0;
    bool connected = true;
    int releases = 0, connects = 0, disconnects = 0;
};

class TimeLapseDlg : public ::testing::Test {
protected:
    TimeLapseDlg() { TestApp(); }

    QLineEdit* Edit(int id) { return Control<QLineEdit>(dlg, id); }
    QPushButton* Button(int id) { return Control<QPushButton>(dlg, id); }
    // Finds the timer as a child object of the dialog; the result is null if there is none, which
    // is why the first test to use it asserts on the pointer.
    QTimer* Timer() { return dlg.findChild<QTimer*>(); }
    void Type(int id, const QString& text) { Edit(id)->setText(text); }
    // Clicks one button that serves both ways: while a sequence runs it reads "Stop", so calling
    // this a second time ends the sequence.
    void Start() { QTest::mouseClick(Button(CTimeLapseDlg::kIdStart), Qt::LeftButton); }
    // Calls the tick handler directly instead of waiting for the QTimer, so simulated minutes take
    // no real time. The time moves on before each tick, and the limit is only a ceiling, since the
    // loop leaves as soon as the sequence ends.
    void RunTicks(int limit) {
        for (int i = 0; i < limit && dlg.IsRunning(); ++i) {
            ++now;
            dlg.OnTimer();
        }
    }

    // Must stay the first of these members: they are initialised in order of declaration, and the
    // clock and the host are built from it. The dialog takes the host, the box and the clock, so
    // it comes last and is destroyed first.
    std::time_t now = 1'000'000;
    CFollowingClock clock{now};
    FakeMainWindow host{now};
    CRecordingMessageBox box;
    CTimeLapseDlg dlg{host, box, nullptr, &clock};
};

TEST_F(TimeLapseDlg, OpensWithTheTemplateAndItsDefaults) {
    EXPECT_EQ(dlg.windowTitle(), "Time Lapse");
    // Expected sizes are given in dialog units and converted with the dialog's own font, so the
    // checks hold whatever font the machine supplies.
    const CDialogUnits units(dlg.font());
    EXPECT_EQ(dlg.size(), units.Size(186, 122));
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdShots)->text(), "1");
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdShots)->geometry(), units.Rect(115, 8, 40, 14));
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdInterval)->text(), "10");
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdInterval)->geometry(), units.Rect(115, 29, 40, 14));
    QCheckBox* disconnect = Control<QCheckBox>(dlg, CTimeLapseDlg::kIdDisconnect);
    ASSERT_NE(disconnect, nullptr);
    EXPECT_FALSE(disconnect->isChecked());
    EXPECT_EQ(disconnect->text(), "Disconnect between shots (when interval");
    EXPECT_TRUE(Edit(CTimeLapseDlg::kIdStatus)->isReadOnly());
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdStatus)->geometry(), units.Rect(7, 79, 172, 14));
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Start");
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->geometry(), units.Rect(7, 101, 50, 14));
    EXPECT_EQ(Button(CTimeLapseDlg::kIdCancel)->text(), "Cancel");
    EXPECT_EQ(Button(CTimeLapseDlg::kIdCancel)->geometry(), units.Rect(129, 101, 50, 14));
}

TEST_F(TimeLapseDlg, RunsASequenceOnTheOneSecondTimer) {
    Type(CTimeLapseDlg::kIdShots, "3");
    Start();
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Stop");
    ASSERT_NE(Timer(), nullptr);
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 1000);

    // Two ticks bring the time to 1000002. The second shot is due one interval after the start, at
    // 1000010, which leaves the 8 seconds expected below.
    RunTicks(2);
    EXPECT_EQ(host.releases, 1);
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdStatus)->text(), "8 secs to next shot, 2 shots remaining");
    RunTicks(100);
    EXPECT_EQ(host.releases, 3);
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdStatus)->text(), "Time-lapse sequence completed.");
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Start");
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_TRUE(box.boxes.empty());
}

TEST_F(TimeLapseDlg, TheCheckboxIsReadAtEveryTick) {
    Type(CTimeLapseDlg::kIdShots, "2");
    Type(CTimeLapseDlg::kIdInterval, "300");
    Start();
    // Ten ticks outlast the three busy seconds of the first shot, so the unticked box is what
    // keeps the host connected here, with the next shot still minutes away.
    RunTicks(10);
    EXPECT_EQ(host.disconnects, 0);
    Control<QCheckBox>(dlg, CTimeLapseDlg::kIdDisconnect)->setChecked(true);
    RunTicks(1);
    EXPECT_EQ(host.disconnects, 1);
    EXPECT_FALSE(host.connected);
}

TEST_F(TimeLapseDlg, EntriesMustBeIntegers) {
    struct Case {
        const char* text;
        bool accepted;
        // The interval expected after Start: the parsed number, or for a rejected text the 10
        // accepted just before it.
        int value;
    };
    // Surrounding blanks and a leading sign are accepted, but not a blank between sign and digits.
    // 2147483647 is the largest 32-bit int, and the eleven-digit entry overflows it.
    const Case cases[] = {
        {"4", true, 4},
        {" 7 ", true, 7},
        {"+2", true, 2},
        {"-1", true, -1},
        {"abc", false, 10},
        {"1.5", false, 10},
        {"", false, 10},
        {"3x", false, 10},
        {"- 3", false, 10},
        {"99999999999", false, 10},
        {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box.boxes.clear();
        Type(CTimeLapseDlg::kIdInterval, QString::fromUtf8("10"));
        // Starting and stopping once with 10 makes it the last accepted value. Without this, "abc"
        // would fall back to the -1 of the case before it.
        Start();  // accepts 10
        Start();  // stops
        box.boxes.clear();
        Type(CTimeLapseDlg::kIdInterval, QString::fromUtf8(c.text));
        Start();
        EXPECT_EQ(dlg.Interval(), c.value);
        if (c.accepted) {
            EXPECT_TRUE(box.boxes.empty());
        } else {
            ASSERT_EQ(box.boxes.size(), 1u);
            EXPECT_EQ(box.boxes[0].strText, "Please enter an integer.");
            // The field shows the value that is used.
            EXPECT_EQ(Edit(CTimeLapseDlg::kIdInterval)->text(), "10");
        }
        // A rejected entry starts nothing; an accepted one starts the sequence.
        EXPECT_EQ(dlg.IsRunning(), c.accepted);
        // Stops an accepted sequence; otherwise the next case's first click would stop it instead
        // of accepting 10.
        if (dlg.IsRunning()) Start();
    }
}

TEST_F(TimeLapseDlg, NoShotsShowsTheErrorAndStaysIdle) {
    // Zero is a valid integer, so it passes the entry check and is refused by the schedule's own
    // rule, with a different message.
    Type(CTimeLapseDlg::kIdShots, "0");
    Start();
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].strText, "Error: you must specify at least 1 shot in the sequence");
    EXPECT_EQ(box.boxes[0].strCaption, "Error");
    EXPECT_EQ(box.boxes[0].icon, platform::MbIcon::Stop);
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Start");
    EXPECT_FALSE(Timer()->isActive());
}

// As a dialog's data exchange does, reading stops at the first field that is
// no integer: two bad fields give one box, about the first.
TEST_F(TimeLapseDlg, TwoBadEntriesGiveOneBox) {
    Type(CTimeLapseDlg::kIdShots, "many");
    Type(CTimeLapseDlg::kIdInterval, "often");
    Start();
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].strText, "Please enter an integer.");
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdShots)->text(), "1");
    EXPECT_EQ(dlg.Shots(), 1);
    EXPECT_EQ(dlg.Interval(), 10);
}

TEST_F(TimeLapseDlg, StopAbandonsAndReconnects) {
    Type(CTimeLapseDlg::kIdShots, "3");
    Start();
    RunTicks(3);
    Start();
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdStatus)->text(), "Time-lapse sequence abandoned");
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Start");
    EXPECT_FALSE(Timer()->isActive());
    // Stopping asks the host to connect even though it was never disconnected; the ticks before it
    // made no such call.
    EXPECT_EQ(host.connects, 1);
}

TEST_F(TimeLapseDlg, CameraErrorAbandonsWithTheErrorBox) {
    Type(CTimeLapseDlg::kIdShots, "3");
    Start();
    // Twelve ticks reach 1000012, past the second shot's due time of 1000010, hence the 2 shots in
    // the status.
    RunTicks(12);
    dlg.AbandonOnError("Camera disconnected");
    EXPECT_EQ(Edit(CTimeLapseDlg::kIdStatus)->text(),
              "Sequence abandoned due to error after 2 shots");
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].strText, "Camera disconnected");
    // The caption is in capitals here, unlike the "Error" shown when no shots are entered.
    EXPECT_EQ(box.boxes[0].strCaption, "ERROR");
    EXPECT_EQ(box.boxes[0].icon, platform::MbIcon::Stop);
    EXPECT_EQ(Button(CTimeLapseDlg::kIdStart)->text(), "Start");
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(host.connects, 1);
}

TEST_F(TimeLapseDlg, CancelAndEscapeStopAndClose) {
    // Both passes use the same dialog, so the second also checks that it can be shown and started
    // again after being closed.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        // Reset for each pass, because the count below must show exactly one reconnection per
        // closing.
        host.connects = 0;
        dlg.show();
        Type(CTimeLapseDlg::kIdShots, "3");
        Start();
        RunTicks(2);
        if (escape) {
            QTest::keyClick(&dlg, Qt::Key_Escape);
        } else {
            QTest::mouseClick(Button(CTimeLapseDlg::kIdCancel), Qt::LeftButton);
        }
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(Timer()->isActive());
        EXPECT_EQ(host.connects, 1);
    }
}

}  // namespace
