// The station over whole days on a hand-moved clock, with the simulated
// camera: sun windows, a camera switched off and one that stops answering,
// jumps of the wall clock both ways, a restart on the same day, latest.jpg
// and hooks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "CStationWorld.h"
#include "simcam/SimConfig.h"
#include "station/ComputeSunTimes.h"
#include "station/PlanDay.h"
#include "support/CSmallDisk.h"
#include "support/CTempFolder.h"

namespace {

const platform::CLocalDate kMidsummer{2027, 6, 21};

std::vector<std::time_t> DueTimes(const CStationDay& day, const char* outcome) {
    std::vector<std::time_t> due;
    for (const CRecordedShot& shot : day.shots)
        if (shot.strOutcome.rfind(outcome, 0) == 0) due.push_back(shot.tDue);
    return due;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A day in Berlin: a window from half an hour before sunrise to half an hour
// after sunset every 30 minutes, and a night window across midnight every
// hour. Every slot of the plan is shot, on its time, and nothing else.
TEST(StationRun, ADayOfSunWindowsShootsEverySlotOfThePlan) {
    CStationWorld world("Europe/Berlin", 2027, 6, 21, 0, 30,
                        "[location]\nlatitude = 52.52\nlongitude = 13.405\n"
                        "[[window]]\nfrom = \"sunrise-30min\"\nto = \"sunset+30min\"\n"
                        "interval = 1800\nprofile = \"day\"\n"
                        "[[window]]\nfrom = \"23:00\"\nto = \"01:30\"\ninterval = 3600\n"
                        "[profile.day]\nmode = \"Av\"\nav = \"4.0\"\nsize-quality = "
                        "\"Small/Normal\"\n");
    std::string error;
    ASSERT_TRUE(world.Start(&error)) << error;
    world.RunUntil(LocalAt(2027, 6, 22, 0, 10));

    // The slots the plan has for the 21st, from 00:30 on: yesterday's
    // night window at 01:00 (23:00 + 2 h), the day window's, and tonight's
    // at 23:00.
    const CDayPlan plan = PlanDay(world.File(), kMidsummer);
    std::vector<std::time_t> expected = {LocalAt(2027, 6, 21, 1, 0)};
    for (std::time_t t = plan.windows[0].tFrom; t < plan.windows[0].tTo; t += 1800)
        expected.push_back(t);
    expected.push_back(LocalAt(2027, 6, 21, 23, 0));
    const CStationDay day = world.Day(kMidsummer);
    EXPECT_EQ(DueTimes(day, "saved"), expected) << world.RecordText(kMidsummer).substr(0, 900);
    EXPECT_EQ(day.shots.size(), expected.size());
    for (const CRecordedShot& shot : day.shots) {
        ASSERT_EQ(shot.files.size(), 1u);
        EXPECT_TRUE(CTempFolder::FileExists(world.Folder() + "/2027/06/21/" + shot.files[0]))
            << shot.files[0];
        EXPECT_GE(shot.tReleased, shot.tDue);
        EXPECT_LE(shot.tReleased - shot.tDue, 3);
    }
    // At midnight the 21st's record ended and the 22nd's began, with
    // tonight's window going on in it.
    EXPECT_NE(world.RecordText(kMidsummer).find(",the day ended\n"), std::string::npos);
    const CStationDay next = world.Day({2027, 6, 22});
    EXPECT_EQ(next.shots.size(), 1u);
    EXPECT_EQ(DueTimes(next, "saved"), std::vector<std::time_t>{LocalAt(2027, 6, 22, 0, 0)});
    EXPECT_NE(world.RecordText({2027, 6, 22}).find("2 windows today (a new day)"),
              std::string::npos);
}

// The camera switched off for a while: every slot meanwhile is recorded as
// missed with the reason, the camera is tried again within an interval,
// and shooting goes on the moment it is back.
TEST(StationRun, ACameraSwitchedOffIsWaitedForAndEveryMissedShotRecorded) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 300\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 12));
    simcam::SimConfig config = simcam::GetConfig();
    config.bAttached = false;
    simcam::SetConfig(config);
    world.RunUntil(LocalAt(2027, 1, 4, 10, 42));
    config.bAttached = true;
    simcam::SetConfig(config);
    world.RunUntil(LocalAt(2027, 1, 4, 10, 52));

    const CStationDay day = world.Day({2027, 1, 4});
    std::vector<std::time_t> saved = DueTimes(day, "saved");
    std::vector<std::time_t> missed = DueTimes(day, "missed: ");
    // 10:00, 10:05, 10:10 before; 10:15 ... 10:40 while off; 10:45, 10:50 after.
    EXPECT_EQ(saved,
              (std::vector<std::time_t>{LocalAt(2027, 1, 4, 10, 0), LocalAt(2027, 1, 4, 10, 5),
                                        LocalAt(2027, 1, 4, 10, 10), LocalAt(2027, 1, 4, 10, 45),
                                        LocalAt(2027, 1, 4, 10, 50)}));
    EXPECT_EQ(missed.size(), 6u);
    for (const CRecordedShot& shot : day.shots)
        if (shot.strOutcome.rfind("missed: ", 0) == 0) {
            EXPECT_NE(shot.strOutcome.find("camera"), std::string::npos) << shot.strOutcome;
        }
    EXPECT_EQ(Count(world.RecordText({2027, 1, 4}), "connected to the camera: PowerShot G2"), 2)
        << world.RecordText({2027, 1, 4});
}

// A camera that takes a shot and never answers: the shot is given up on
// after the shot limit, and after three such tries its USB device is reset
// before the next; the record says so, and shooting goes on once it answers.
TEST(StationRun, ACameraThatStopsAnsweringIsResetAndShootingGoesOn) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 600\n"
                        "[camera]\nreset_after = 3\n");
    ASSERT_TRUE(world.Start());
    world.SetBusyStep(30);
    simcam::SetTimingForTests(false);
    simcam::SimConfig config = simcam::GetConfig();
    config.nShutterLagMs = 3600 * 1000;  // a shutter that never comes back
    config.nProcessingMs = 0;
    config.nAutoPowerOffMs = 0;
    simcam::SetConfig(config);
    world.RunUntil(LocalAt(2027, 1, 4, 10, 35));
    simcam::SetTimingForTests(true);
    world.RunUntil(LocalAt(2027, 1, 4, 11, 5));

    const CStationDay day = world.Day({2027, 1, 4});
    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_GE(Count(text, "not saved: the camera stopped answering during the shot"), 3) << text;
    EXPECT_EQ(
        Count(text, "reset the USB device /dev/bus/usb/001/005 after 3 tries without an answer"), 1)
        << text;
    EXPECT_EQ(world.UsbResets().size(), 1u);
    const std::vector<std::time_t> saved = DueTimes(day, "saved");
    ASSERT_FALSE(saved.empty()) << text;
    EXPECT_EQ(saved.back(), LocalAt(2027, 1, 4, 11, 0));
}

// The wall clock set forward by three hours and back by two: each jump is
// recorded once, the day is planned from the new time, no shot comes back
// to back with the one before, and the shots go on on the new times.
TEST(StationRun, WallClockJumpsAreRecordedOnceAndPlannedFrom) {
    CStationWorld world("UTC", 2027, 1, 4, 9, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"20:00\"\ninterval = 600\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 9, 25));
    world.Clock().JumpWall(3 * 3600);
    world.RunUntil(LocalAt(2027, 1, 4, 12, 55));
    world.Clock().JumpWall(-2 * 3600);
    world.RunUntil(LocalAt(2027, 1, 4, 11, 25));

    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_EQ(Count(text, "the wall clock was set forward by 10800 secs"), 1) << text;
    EXPECT_EQ(Count(text, "the wall clock was set back by 7200 secs"), 1) << text;
    const std::vector<std::time_t> saved = DueTimes(world.Day({2027, 1, 4}), "saved");
    const std::vector<std::time_t> expected = {
        LocalAt(2027, 1, 4, 9, 0),   LocalAt(2027, 1, 4, 9, 10),  LocalAt(2027, 1, 4, 9, 20),
        LocalAt(2027, 1, 4, 12, 30), LocalAt(2027, 1, 4, 12, 40), LocalAt(2027, 1, 4, 12, 50),
        LocalAt(2027, 1, 4, 11, 0),  LocalAt(2027, 1, 4, 11, 10), LocalAt(2027, 1, 4, 11, 20)};
    EXPECT_EQ(saved, expected) << text;
    // Nothing between the jump and the first slot of the new time is shot
    // or counted as missed.
    EXPECT_EQ(DueTimes(world.Day({2027, 1, 4}), "missed").size(), 0u) << text;
}

// A station stopped in the middle of a day and started again goes on with
// the same record: a resumption line, the shot numbers and the picture
// names after the last ones.
TEST(StationRun, ARestartGoesOnWithTodaysRecordAndNewNames) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 600\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 25));
    world.Stop();
    world.Clock().Advance(1800);
    ASSERT_TRUE(world.Start());
    // Before its next shot the station already knows its last picture.
    EXPECT_EQ(world.Station().Status().strLastPicture, world.Folder() + "/2027/01/04/IMG_0003.jpg");
    EXPECT_NE(world.Station().Status().tLastPicture, 0);
    world.RunUntil(LocalAt(2027, 1, 4, 11, 15));
    const CStationDay day = world.Day({2027, 1, 4});
    std::vector<int> numbers;
    std::vector<std::string> names;
    for (const CRecordedShot& shot : day.shots) {
        numbers.push_back(shot.nShot);
        if (!shot.files.empty()) names.push_back(shot.files[0]);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(names, (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg",
                                               "IMG_0004.jpg", "IMG_0005.jpg"}));
    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_NE(text.find(",stopped by SIGTERM\nresumed,"), std::string::npos) << text;
    EXPECT_NE(text.find(",from shot 4\n"), std::string::npos) << text;
}

// A reader opening latest.jpg over and over while shots land always finds a
// whole JPEG, never a missing or partial file.
TEST(StationRun, LatestIsAlwaysAWholePicture) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 1\n");
    std::string latest = world.Folder() + "/latest.jpg";
    const_cast<CStationFile&>(world.File()).strLatest = latest;
    ASSERT_TRUE(world.Start());
    world.RunFor(2);
    ASSERT_TRUE(CTempFolder::FileExists(latest));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
        while (!done) {
            const std::string bytes = CTempFolder::ReadFile(latest);
            const bool whole =
                bytes.size() > 4 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 &&
                uint8_t(bytes[bytes.size() - 2]) == 0xFF && uint8_t(bytes.back()) == 0xD9;
            if (!whole) ++broken;
            ++reads;
        }
    });
    world.RunFor(60);
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 10);
    EXPECT_EQ(broken.load(), 0);
    EXPECT_GE(world.Day({2027, 1, 4}).shots.size(), 30u);
}

// A hook that hangs is stopped at its time limit, its failure recorded, and
// the shots go on on time meanwhile; a hook that fails says its exit code;
// a hook sees the picture and the shot's facts in its environment.
TEST(StationRun, HooksNeverDelayAShotAndTheirFailuresAreRecorded) {
    CTempFolder out;
    const std::string envFile = out / "env.txt";
    CStationWorld world(
        "UTC", 2027, 1, 4, 10, 0,
        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 60\n[hooks]\ntimeout = 5\n"
        "saved = [\"/bin/sh\", \"-c\", \"env | grep ^SHOTLINKER_ >> " +
            envFile + "; sleep 1000\"]\nerror = [\"/bin/false\"]\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 0, 2));
    // The first hook runs on real time: its lines are waited for before the
    // station's clock moves on and stops it.
    for (int wait = 0; wait < 500 && CTempFolder::ReadFile(envFile).find("SHOTLINKER_WINDOW") ==
                                         std::string::npos;
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.RunUntil(LocalAt(2027, 1, 4, 10, 5, 30));
    const CStationDay day = world.Day({2027, 1, 4});
    EXPECT_EQ(DueTimes(day, "saved").size(), 6u);
    for (const CRecordedShot& shot : day.shots) EXPECT_LE(shot.tReleased - shot.tDue, 3);
    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_GE(Count(text, "saved hook /bin/sh: stopped after 5 s, its time limit"), 4) << text;
    const std::string env = CTempFolder::ReadFile(envFile);
    EXPECT_NE(env.find("SHOTLINKER_EVENT=saved\n"), std::string::npos) << env;
    EXPECT_NE(env.find("SHOTLINKER_FILE=" + world.Folder() + "/2027/01/04/IMG_0001.jpg\n"),
              std::string::npos)
        << env;
    EXPECT_NE(env.find("SHOTLINKER_SHOT=1\n"), std::string::npos) << env;
    EXPECT_NE(env.find("SHOTLINKER_DUE=2027-01-04T10:00:00+00:00\n"), std::string::npos) << env;
    EXPECT_NE(env.find("SHOTLINKER_WINDOW=1\n"), std::string::npos) << env;
}

}  // namespace

namespace {

constexpr const char* kSmallPictures =
    "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 60\nprofile = \"small\"\n"
    "[profile.small]\nsize-quality = \"Small/Normal\"\n";

void WriteBytes(const std::string& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

// Without remove_oldest a station below its floor stops shooting and says
// why, once, in the record and the status; it goes on when space is back.
TEST(StationStorage, BelowTheFloorItStopsAndGoesOnWhenSpaceIsBack) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        std::string(kSmallPictures) + "[storage]\nkeep_free = \"1MB\"\n");
    CSmallDisk disk(world.Folder(), 3 * 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Reason();
    const std::string filler = world.Folder() + "/filler.bin";
    WriteBytes(filler, 1900 * 1024);
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 30));
    const std::string stopped = world.RecordText({2027, 1, 4});
    EXPECT_EQ(Count(stopped, "stopped shooting: the disk is below keep_free"), 1) << stopped;
    EXPECT_GE(Count(stopped, "not saved: the disk is below keep_free"), 5) << stopped;
    EXPECT_NE(world.Station().Status().strStorage.find("below keep_free"), std::string::npos);
    const size_t savedBefore = DueTimes(world.Day({2027, 1, 4}), "saved").size();
    EXPECT_GT(savedBefore, 0u);

    ::unlink(filler.c_str());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 35));
    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_EQ(Count(text, "space is back"), 1) << text;
    EXPECT_EQ(DueTimes(world.Day({2027, 1, 4}), "saved").size(), savedBefore + 5);
    EXPECT_TRUE(world.Station().Status().strStorage.empty());
}

// With remove_oldest the oldest day's own pictures go, each recorded, and
// nothing else: not a file the station did not write, not a picture its
// record does not name, not the record, not today's pictures.
TEST(StationStorage, RemoveOldestRemovesOnlyItsOwnPicturesOfEarlierDays) {
    CStationWorld world(
        "UTC", 2027, 1, 3, 17, 50,
        std::string(kSmallPictures) + "[storage]\nkeep_free = \"1MB\"\nremove_oldest = true\n");
    CSmallDisk disk(world.Folder(), 3 * 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Reason();
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 3, 18, 0));
    const std::string yesterday = world.Folder() + "/2027/01/03";
    const std::vector<std::time_t> dayOne = DueTimes(world.Day({2027, 1, 3}), "saved");
    ASSERT_EQ(dayOne.size(), 10u);
    WriteBytes(yesterday + "/notes.txt", 100);
    WriteBytes(yesterday + "/IMG_9999.jpg", 100);
    WriteBytes(world.Folder() + "/filler.bin", 1500 * 1024);

    world.RunUntil(LocalAt(2027, 1, 4, 9, 0));
    const std::string today = world.RecordText({2027, 1, 4});
    const int removed = Count(today, "removed,");
    EXPECT_GT(removed, 0) << today;
    EXPECT_LE(removed, 10);
    EXPECT_NE(today.find("2027/01/03/IMG_0001.jpg: to keep 1,024KB free"), std::string::npos)
        << today;
    EXPECT_FALSE(CTempFolder::FileExists(yesterday + "/IMG_0001.jpg"));
    EXPECT_TRUE(CTempFolder::FileExists(yesterday + "/notes.txt"));
    EXPECT_TRUE(CTempFolder::FileExists(yesterday + "/IMG_9999.jpg"));
    EXPECT_TRUE(CTempFolder::FileExists(yesterday + "/" + CStationRecord::NameFor({2027, 1, 3})));
    EXPECT_TRUE(CTempFolder::FileExists(world.Folder() + "/filler.bin"));
    // Today's pictures are all there: none was removed to make room.
    for (const CRecordedShot& shot : world.Day({2027, 1, 4}).shots)
        for (const std::string& file : shot.files)
            if (shot.strOutcome == "saved") {
                EXPECT_TRUE(CTempFolder::FileExists(world.Folder() + "/2027/01/04/" + file))
                    << file;
            }
    // Once nothing of its own is left to remove, it stops shooting.
    if (removed == 10) {
        EXPECT_NE(today.find("stopped shooting: the disk is below keep_free"), std::string::npos);
    }
}

}  // namespace

namespace {

// What the web page asks: a shot at once, outside the plan, recorded as an
// "asked" line its removal knows too; pause (the plan's shots are not taken,
// each says why) and resume.
TEST(StationControl, ShootNowPauseAndResumeAreRecorded) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 600\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 3));
    world.Station().ShootNow();
    world.RunUntil(LocalAt(2027, 1, 4, 10, 4));
    world.Station().Pause();
    world.RunUntil(LocalAt(2027, 1, 4, 10, 15));
    world.Station().Resume();
    world.RunUntil(LocalAt(2027, 1, 4, 10, 25));

    const std::string text = world.RecordText({2027, 1, 4});
    EXPECT_NE(text.find("\nasked,2027-01-04T10:03:0"), std::string::npos) << text;
    EXPECT_NE(text.find(",IMG_0002.jpg,saved\n"), std::string::npos) << text;
    EXPECT_NE(text.find("not saved: paused"), std::string::npos) << text;
    const CStationDay day = world.Day({2027, 1, 4});
    // 10:00 and 10:20 shot, 10:10 paused, and the one asked for.
    EXPECT_EQ(DueTimes(day, "saved").size(), 3u);
    EXPECT_EQ(world.Station().Status().nShotsToday, 3);
    EXPECT_EQ(world.Station().Status().nMissedToday, 1);
}

}  // namespace

namespace {

// A disk that fills up under a running station with no floor set: no
// crash, the shots fail, the status and the log say the record cannot be
// written; once space is back the record goes on on lines of its own and
// the shots are saved again.
TEST(StationStorage, AFullDiskIsSaidAndOutlived) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0, kSmallPictures);
    CSmallDisk disk(world.Folder(), 4 * 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Reason();
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 3));
    disk.Fill();
    // Long enough for the record's last page to fill too.
    world.RunUntil(LocalAt(2027, 1, 4, 10, 40));
    EXPECT_NE(world.Station().Status().strRecordError.find("No space left on device"),
              std::string::npos)
        << world.Station().Status().strRecordError;
    ::unlink((world.Folder() + "/filler").c_str());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 45, 30));
    EXPECT_EQ(world.Station().Status().strRecordError, "");
    const std::vector<std::time_t> saved = DueTimes(world.Day({2027, 1, 4}), "saved");
    ASSERT_GE(saved.size(), 5u);
    EXPECT_EQ(saved.front(), LocalAt(2027, 1, 4, 10, 0));
    EXPECT_EQ(saved.back(), LocalAt(2027, 1, 4, 10, 45));
}

}  // namespace

namespace {

// A jump of the wall clock onto another day (a machine without a real-time
// clock that booted at 1970's idea of a date and got network time): the
// old day's record ends, the new day's record starts with its own plan and
// has the jump, once, and the shots go on on its slots.
TEST(StationRun, AJumpOntoAnotherDayStartsThatDaysRecord) {
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 600\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 4, 10, 5));
    world.Clock().JumpWall(2 * 86400);
    world.RunUntil(LocalAt(2027, 1, 6, 10, 25));

    const std::string before = world.RecordText({2027, 1, 4});
    const std::string jumped = world.RecordText({2027, 1, 6});
    EXPECT_NE(before.find(",the day ended\n"), std::string::npos) << before;
    EXPECT_EQ(Count(before + jumped, "the wall clock was set forward by 172800 secs"), 1) << jumped;
    const CStationDay after = world.Day({2027, 1, 6});
    EXPECT_EQ(DueTimes(after, "saved"),
              (std::vector<std::time_t>{LocalAt(2027, 1, 6, 10, 10), LocalAt(2027, 1, 6, 10, 20)}));
    EXPECT_NE(world.RecordText({2027, 1, 6}).find("1 window today (a new day)"), std::string::npos);
}

}  // namespace

namespace {

// Midnight in the middle of a window, with hooks: the day's plan is made
// anew while shots and hooks go on, and each shot's window is still known
// to its hook (the sanitizers' build would see a window of the old plan
// used after it went).
TEST(StationRun, MidnightInAWindowKeepsEachShotsWindow) {
    CTempFolder out;
    const std::string envFile = out / "env.txt";
    CStationWorld world("UTC", 2027, 1, 4, 23, 58,
                        "[[window]]\nfrom = \"23:00\"\nto = \"01:00\"\ninterval = 30\n"
                        "profile = \"night\"\n[profile.night]\nmode = \"Auto\"\n"
                        "[hooks]\nsaved = [\"/bin/sh\", \"-c\", \"echo $SHOTLINKER_WINDOW "
                        "$SHOTLINKER_PROFILE >> " +
                            envFile + "\"]\n");
    ASSERT_TRUE(world.Start());
    world.RunUntil(LocalAt(2027, 1, 5, 0, 2));
    const CStationDay before = world.Day({2027, 1, 4});
    const CStationDay after = world.Day({2027, 1, 5});
    EXPECT_EQ(DueTimes(before, "saved").size(), 4u);
    EXPECT_EQ(DueTimes(after, "saved").size(), 4u);
    // The hooks run on real time; each that ran saw window 1, night.
    for (int wait = 0; wait < 250 && Count(CTempFolder::ReadFile(envFile), "\n") < 1; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string seen = CTempFolder::ReadFile(envFile);
    EXPECT_GE(Count(seen, "1 night\n"), 1) << seen;
    EXPECT_EQ(Count(seen, "\n"), Count(seen, "1 night\n")) << seen;
}

}  // namespace
