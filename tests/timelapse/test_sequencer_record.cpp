// What a sequence writes into its record, how it keeps going after a lost
// camera when asked to, how an interrupted one resumes, and how errors
// that arrive while one is being handled are reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SequencerFakes.h"

namespace {

using namespace sequencer_test;
using Lines = std::vector<std::string>;

class SequencerRecord : public Sequencer {
protected:
    SequencerRecord() {
        seq.SetRecord(&record);
        reportShots = true;
    }
    FakeRecord record;
};

TEST_F(SequencerRecord, EveryShotIsWrittenWithItsTimesFilesAndOutcome) {
    seq.OnStart(3, 10);
    RunUntilIdle(60);
    EXPECT_EQ(record.lines, (Lines{
                                "start 3x10 at 0",
                                "1 due 0 released 1 saved 4 IMG_1.jpg saved",
                                "2 due 10 released 10 saved 13 IMG_2.jpg saved",
                                "3 due 20 released 20 saved 23 IMG_3.jpg saved",
                                "end at 23 completed",
                            }));
}

TEST_F(SequencerRecord, EveryShotIsWrittenAsItIsReleasedWithThePicturesName) {
    seq.OnStart(2, 10);
    Tick();
    EXPECT_EQ(record.released, Lines{"1 released, on its way IMG_1"});
    EXPECT_EQ(record.lines, Lines{"start 2x10 at 0"}) << "its end is not written yet";
    RunUntilIdle(60);
    EXPECT_EQ(record.released,
              (Lines{"1 released, on its way IMG_1", "2 released, on its way IMG_2"}));
}

TEST_F(SequencerRecord, ALateShotAndAShotWithoutAPictureAreWrittenAsTheyWere) {
    host.durations = {15, 3};
    reportShots = false;  // no file ever arrives
    seq.OnStart(2, 10);
    RunUntilIdle(60);
    EXPECT_EQ(record.lines, (Lines{
                                "start 2x10 at 0",
                                "1 due 0 released 1 saved - not saved: no picture arrived",
                                "2 due 10 released 18 saved - not saved: no picture arrived",
                                "end at 21 completed",
                            }));
}

TEST_F(SequencerRecord, StopAndErrorEndTheRecordAfterTheShotOnItsWay) {
    struct Case {
        const char* name;
        std::function<void(CTimeLapseSequencer&)> end;
        Lines tail;
    };
    const Case cases[] = {
        {"Stop",
         [](CTimeLapseSequencer& s) { s.OnStart(0, 0); },
         {"2 due 10 released 10 saved 13 IMG_2.jpg saved",
          "end at 13 stopped by the user after 2 shots"}},
        {"Cancel",
         [](CTimeLapseSequencer& s) { s.OnCancel(); },
         {"2 due 10 released 10 saved 13 IMG_2.jpg saved",
          "end at 13 stopped by the user after 2 shots"}},
        {"an error",
         [](CTimeLapseSequencer& s) { s.AbandonOnError("Card door open"); },
         {"2 due 10 released 10 saved 13 IMG_2.jpg saved, then: Card door open",
          "end at 13 abandoned after 2 shots: Card door open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = kT0;
        FakeHost h(now);
        FakeView v;
        FakeRecord r;
        CTimeLapseSequencer s(h, v, clock);
        s.SetRecord(&r);
        s.OnStart(3, 10);
        for (int i = 0; i < 11; ++i) {  // the second shot is released at 10
            ++now;
            if (now == kT0 + 4) {
                s.ShotSaved("IMG_1.jpg");
                s.ShotEnded("");
            }
            s.OnTimer(false);
        }
        c.end(s);
        EXPECT_FALSE(s.IsRunning());
        now = kT0 + 13;  // the shot in progress arrives after the end
        s.ShotSaved("IMG_2.jpg");
        s.ShotEnded("");
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(Lines(r.lines.begin() + 2, r.lines.end()), c.tail);
    }
}

TEST_F(SequencerRecord, AShotDueWithoutALinkIsCountedAndRecordedAsMissed) {
    // The default: the reconnection before the shot failed, the shot is
    // handed to the Release flow anyway, which has nothing to release.
    struct NoReconnect : FakeHost {
        using FakeHost::FakeHost;
        void ConnectIfNeeded() override { connects.push_back(now - kT0); }
    } failing(now);
    CTimeLapseSequencer s(failing, view, clock);
    s.SetRecord(&record);
    failing.connected = false;
    s.OnStart(2, 30);
    for (int i = 0; i < 40 && s.IsRunning(); ++i) {
        ++now;
        s.OnTimer(false);
    }
    EXPECT_EQ(s.ShotsTaken(), 2);
    EXPECT_EQ(failing.releases.size(), 2u);
    EXPECT_EQ(record.lines, (Lines{
                                "start 2x30 at 0",
                                "1 due 0 released - saved - missed: not connected to camera",
                                "2 due 30 released - saved - missed: not connected to camera",
                                "end at 31 completed",
                            }));
}

class KeepGoing : public SequencerRecord {
protected:
    KeepGoing() {
        flaky.durations = {3};
        s.SetRecord(&record);
        s.SetKeepGoing(CKeepGoing{true, 60});
    }
    void Run(int ticks) {
        for (int i = 0; i < ticks && s.IsRunning(); ++i) {
            ++now;
            s.OnTimer(false);
        }
    }
    FlakyHost flaky{now};
    CTimeLapseSequencer s{flaky, view, clock};
};

TEST_F(KeepGoing, ALostCameraIsReconnectedAtEveryTickAndTheSequenceGoesOn) {
    s.OnStart(6, 10);
    Run(12);  // shots at 1 and 10
    ASSERT_EQ(flaky.releases, (std::vector<std::time_t>{1, 10}));
    // The cable comes out after the second shot; it is back at 35.
    flaky.connected = false;
    flaky.backAt = kT0 + 35;
    s.AbandonOnError("USB connection to camera lost.");
    EXPECT_TRUE(s.IsRunning());
    EXPECT_TRUE(s.IsRecovering());
    EXPECT_TRUE(view.errors.empty());
    Run(100);
    EXPECT_FALSE(s.IsRunning());
    // Every tick from the error on tried once, until the camera was back.
    std::vector<std::time_t> tries;
    for (std::time_t t = 13; t <= 35; ++t) tries.push_back(t);
    EXPECT_EQ(flaky.connects, tries);
    // The shots due meanwhile were missed, not taken late in a burst; the
    // next due one went on time.
    EXPECT_EQ(flaky.releases, (std::vector<std::time_t>{1, 10, 40, 50}));
    ASSERT_EQ(record.shots.size(), 6u);
    EXPECT_EQ(record.shots[2].strOutcome, "missed: USB connection to camera lost.");
    EXPECT_EQ(record.shots[3].strOutcome, "missed: USB connection to camera lost.");
    EXPECT_EQ(record.lines.back(), "end at 53 completed");
    EXPECT_EQ(view.status, "Time-lapse sequence completed.");
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(KeepGoing, AnErrorDropsTheLinkAtTheNextTickNotInsideTheReport) {
    s.OnStart(3, 10);
    Run(2);
    flaky.backAt = kT0;  // reconnects at once
    flaky.log.clear();
    s.AbandonOnError("Camera has shut down");
    // The report may come from the link's own event handling.
    EXPECT_TRUE(flaky.log.empty());
    EXPECT_EQ(view.status, "Camera error, reconnecting: Camera has shut down");
    Run(1);
    EXPECT_EQ(flaky.log, (Lines{"disconnect", "connect"}));
    EXPECT_FALSE(s.IsRecovering());
    Run(100);
    EXPECT_EQ(flaky.releases, (std::vector<std::time_t>{1, 10, 20}));
}

TEST_F(KeepGoing, TheSequenceIsAbandonedWhenTheCameraStaysAwayTooLong) {
    s.OnStart(20, 10);
    Run(2);
    flaky.connected = false;
    flaky.backAt = kT0 + 100000;
    s.AbandonOnError("USB connection to camera lost.");
    Run(200);
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(now - kT0, 62);  // 60 s after the error at 2
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 1 shots");
    EXPECT_EQ(view.errors, Lines{"ERROR|USB connection to camera lost."});
    EXPECT_EQ(record.lines.back(),
              "end at 62 abandoned after 1 shots: USB connection to camera lost.");
    // Shots 2 to 7 fell due while it tried.
    EXPECT_EQ(record.shots.size(), 7u);
}

TEST_F(KeepGoing, ALinkThatIsDownWhenAShotIsDueStartsTheRetries) {
    s.OnStart(3, 10);
    Run(2);
    flaky.connected = false;  // gone quietly: no error reported
    flaky.backAt = kT0 + 12;
    Run(100);
    EXPECT_EQ(flaky.releases, (std::vector<std::time_t>{1, 20}));
    ASSERT_EQ(record.shots.size(), 3u);
    EXPECT_EQ(record.shots[1].strOutcome, "missed: not connected to camera");
}

TEST_F(SequencerRecord, AResumedSequenceKeepsItsScheduleAndMissesWhatHasPassed) {
    // Started at 0 with 6 shots every 10 s; shots 1 and 2 were recorded
    // before the program was killed; it is back at 34.
    CRecordedSequence recorded;
    recorded.schedule = {kT0, 6, 10};
    for (int n = 1; n <= 2; ++n) {
        CRecordedShot shot;
        shot.nShot = n;
        shot.tReleased = kT0 + (n - 1) * 10;
        recorded.shots.push_back(shot);
    }
    now = kT0 + 34;
    seq.Resume(PlanResume(recorded, now));
    ASSERT_TRUE(seq.IsRunning());
    RunUntilIdle(100);
    EXPECT_EQ(host.releases, (std::vector<std::time_t>{40, 50}));
    EXPECT_EQ(seq.ShotsTaken(), 4);
    EXPECT_EQ(record.lines, (Lines{
                                "resumed at 34 from 5",
                                "3 due 20 released - saved - missed: the sequence was not running",
                                "4 due 30 released - saved - missed: the sequence was not running",
                                "5 due 40 released 40 saved 43 IMG_1.jpg saved",
                                "6 due 50 released 50 saved 53 IMG_2.jpg saved",
                                "end at 53 completed",
                            }));
}

TEST_F(Sequencer, ReportsFromTheReconnectionAnErrorMakesAreShownOnceAndDoNotReconnectAgain) {
    // A camera held by another program: every connection attempt fails and
    // reports how to free it, through ReportError, to the sequencer.
    struct HeldCamera : FakeHost {
        using FakeHost::FakeHost;
        void ConnectIfNeeded() override {
            connects.push_back(now - kT0);
            sequencer->AbandonOnError("The camera is held by another program.");
        }
        CTimeLapseSequencer* sequencer = nullptr;
    } held(now);
    CTimeLapseSequencer s(held, view, clock);
    held.sequencer = &s;
    s.OnStart(3, 10);
    ++now;
    s.OnTimer(false);
    s.AbandonOnError("USB connection to camera lost.");
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(view.errors, (Lines{"ERROR|USB connection to camera lost.",
                                  "ERROR|The camera is held by another program."}));
    EXPECT_EQ(held.connects.size(), 1u);
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 1 shots");
}

TEST_F(SequencerRecord, ARefusedReleaseAbandonsAtOnceAndIsRecorded) {
    // The Release flow reports the refusal and ends the shot before it returns.
    host.onRelease = [this] {
        if (host.releases.size() != 2) return;
        host.busyUntil = 0;
        seq.AbandonOnError("Release refused");
        seq.ShotEnded("Release refused");
    };
    seq.OnStart(3, 10);
    RunUntilIdle(60);
    EXPECT_EQ(host.releases.size(), 2u);
    EXPECT_EQ(view.errors, Lines{"ERROR|Release refused"});
    EXPECT_EQ(view.status, "Sequence abandoned due to error after 2 shots");
    EXPECT_EQ(Lines(record.lines.end() - 2, record.lines.end()),
              (Lines{"2 due 10 released 10 saved - not saved: Release refused",
                     "end at 10 abandoned after 2 shots: Release refused"}));
}

}  // namespace
