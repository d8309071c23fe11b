// shotlinker-cli timelapse: the dialog's schedule, its status lines, Ctrl-C,
// camera errors and jumps of the wall clock. One run and Ctrl-C are on the
// real clock; the rest on the program's test clock, which skips the waits
// in which the camera has nothing to do (each shot still takes the
// simulated camera's own time), so no test waits out a schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "ExpectInOrder.h"
#include "RunInTerminal.h"
#include "support/InterruptedRecord.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/CsvLine.h"
#include "timelapse/RecordTime.h"
#include "timelapse/SequenceRecordText.h"

namespace {

constexpr auto npos = std::string::npos;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The files in the home folder but the sequences' records.
std::vector<std::string> Pictures(const CCliWorld& world) {
    std::vector<std::string> pictures;
    for (const std::string& file : world.FilesInHome())
        if (file.find("TimeLapse-") == npos && file.find(".csv") == npos) pictures.push_back(file);
    return pictures;
}

// The one record written beside the pictures.
std::string RecordIn(const CCliWorld& world) {
    std::vector<std::string> records;
    for (const std::string& file : world.FilesInHome())
        if (file.find("/TimeLapse-") != npos) records.push_back(file);
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? std::string() : world.Home() + "/" + records[0];
}

CRecordedSequence ReadRecord(const std::string& path) {
    CRecordedSequence record;
    std::string error;
    EXPECT_TRUE(CSequenceLog::Read(path, &record, &error)) << error;
    return record;
}

// The simulated camera takes `processingMs` from release to its pictures.
bool MakeCameraSlow(const CCliWorld& world, const std::string& processingMs) {
    return world
               .Run({"camera", "set", "shutter-lag-ms", "0", "processing-ms", processingMs,
                     "transfer-kbps", "0", "auto-power-off-ms", "0"})
               .nExitCode == 0;
}

// The environment of `world` with the program's test clock: idle waits
// skipped, and `more` (",jump=TICK:SECS") after it.
std::vector<std::string> SkippingIdle(const CCliWorld& world, const std::string& more = "") {
    std::vector<std::string> environment = world.Environment();
    environment.push_back("SHOTLINKER_TEST_CLOCK=skip-idle" + more);
    return environment;
}

CChildResult RunSkippingIdle(const CCliWorld& world, const std::vector<std::string>& arguments,
                             const std::string& more = "") {
    CChildProcess child(SHOTLINKER_CLI, arguments, SkippingIdle(world, more));
    return child.Wait();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(TimeLapse, ThreeShotsOnTheRealClock) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    const CChildResult run = world.Run(
        {"timelapse", "--shots", "3", "--interval", "2", "--size-quality", "Small/Normal"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(Pictures(world),
              (std::vector<std::string>{InToday("IMG_0001.jpg"), InToday("IMG_0002.jpg"),
                                        InToday("IMG_0003.jpg")}));
    EXPECT_EQ(Count(run.strOut, "Releasing shutter...\n"), 3u);
    const std::vector<std::string> lines = Lines(run.strOut);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Time-lapse sequence completed.");
    EXPECT_EQ(lines.back().rfind("Shots due: 3, taken: 3, saved: 3, late: ", 0), 0u)
        << lines.back();
    // Before the first shot: the simulated camera's own delays (none here, so
    // the shortest a shot is taken to be), not a G2's typical 6 s.
    EXPECT_NE(run.strErr.find("warning: The interval is too short: a shot takes about 1 secs "
                              "(from the simulated camera's settings)"),
              npos)
        << run.strErr;
    EXPECT_EQ(run.strErr.find("typical of the"), npos) << run.strErr;
    // The record beside the pictures has every shot.
    const std::string record = RecordIn(world);
    EXPECT_NE(run.strOut.find("Record: " + record + "\n"), npos) << run.strOut;
    const CRecordedSequence recorded = ReadRecord(record);
    ASSERT_EQ(recorded.shots.size(), 3u);
    for (const CRecordedShot& shot : recorded.shots) EXPECT_EQ(shot.strOutcome, "saved");
    EXPECT_EQ(recorded.shots[2].files, std::vector<std::string>{"IMG_0003.jpg"});
    EXPECT_EQ(recorded.strEnd, "completed");
    // The sequence's status is printed when it changes: never the same line twice running.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find("secs to next shot") != npos) {
            EXPECT_NE(lines[i], lines[i - 1]);
        }
    }
    EXPECT_EQ(run.strOut.find('\r'), npos);
}

// A simulated camera slower than the model's typical time: its own delays
// (from its settings, as the window takes them) are warned of before the
// first shot, and the first shot's measure, which finds the same, says
// nothing more.
TEST(TimeLapse, ASlowSimulatedCameraIsWarnedOfOnceFromItsSettings) {
    CCliWorld world;
    ASSERT_TRUE(MakeCameraSlow(world, "8000"));
    const CChildResult run = RunSkippingIdle(
        world, {"timelapse", "--shots", "2", "--interval", "9", "--size-quality", "Small/Normal"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    const std::string warning = "warning: The interval is too short: a shot takes about ";
    EXPECT_EQ(Count(run.strErr, warning), 1u) << run.strErr;
    EXPECT_NE(run.strErr.find(warning + "8 secs (from the simulated camera's settings), so the "
                                        "shortest interval that can be kept is 10 secs"),
              npos)
        << run.strErr;
    EXPECT_EQ(run.strErr.find("(typical of the PowerShot G2)"), npos) << run.strErr;
    // Said after the first picture was saved, never as a status line of its own.
    EXPECT_EQ(run.strOut.find("The interval is too short"), npos) << run.strOut;
    EXPECT_EQ(Pictures(world).size(), 2u);
}

// On a terminal the countdown is rewritten in place: one line holds the
// seconds counting down, so each wait for a shot takes at most one line (a
// status that arrives while it counts, on a slow machine, may end that line).
TEST(TimeLapse, TheCountdownIsRewrittenInPlaceOnATerminal) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    // Ten seconds apart, so a first shot that is slow on a loaded machine
    // still leaves a countdown to draw before the second.
    const CChildResult run = RunInTerminal(
        SHOTLINKER_CLI, {"timelapse", "--shots", "2", "--interval", "10"}, SkippingIdle(world));
    ASSERT_EQ(run.nExitCode, 0) << run.strOut;
    EXPECT_EQ(Count(run.strOut, "Saved image "), 2u) << run.strOut;
    size_t countdowns = 0;
    size_t countdownLines = 0;
    for (const std::string& line : Lines(run.strOut)) {
        const size_t here = Count(line, "secs to next shot, 1 shots remaining");
        countdowns = std::max(countdowns, here);
        if (here > 0) ++countdownLines;
    }
    EXPECT_GE(countdowns, 2u) << run.strOut;
    EXPECT_LE(countdownLines, 2u) << run.strOut;
    // The end stays on the screen, on a line of its own.
    const size_t end = run.strOut.find("Time-lapse sequence completed.");
    ASSERT_NE(end, npos) << run.strOut;
    const size_t after = run.strOut.find_first_not_of(' ', end + 30);
    EXPECT_EQ(run.strOut.compare(after, 2, "\r\n"), 0) << run.strOut;
}

TEST(TimeLapse, CtrlCStopsTheSequenceAndReconnects) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    CChildProcess child(SHOTLINKER_CLI,
                        {"timelapse", "--shots", "3", "--interval", "300", "--disconnect-between"},
                        world.Environment());
    // The first shot comes at the first tick; with 299 s to the next one the
    // link is dropped at the tick after.
    ASSERT_TRUE(child.WaitForOutput("Not connected to camera\n", std::chrono::seconds(30)));
    ASSERT_TRUE(
        child.WaitForOutput("secs to next shot, 2 shots remaining\n", std::chrono::seconds(30)));
    child.Signal(SIGINT);
    const CChildResult run = child.Wait();
    EXPECT_EQ(run.nExitCode, 130) << run.strErr;
    ExpectInOrder(run.strOut,
                  {"Saved image ", "Disconnecting from camera...\n", "Not connected to camera\n",
                   "Time-lapse sequence abandoned\n", "Connecting to camera...\n",
                   "Connected to camera - PowerShot G2\n"});
    EXPECT_EQ(Pictures(world), std::vector<std::string>{InToday("IMG_0001.jpg")});
    EXPECT_NE(run.strOut.find("Shots due: 1, taken: 1, saved: 1, late: "), npos) << run.strOut;
    EXPECT_EQ(run.strOut.find("Shots due:"), run.strOut.rfind("Shots due:"));
    EXPECT_EQ(ReadRecord(RecordIn(world)).strEnd, "stopped by the user after 1 shots");
}

TEST(TimeLapse, CameraErrorAbandonsTheSequence) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    ASSERT_EQ(world.Run({"camera", "fault", "usb-lost"}).nExitCode, 0);
    const CChildResult run =
        RunSkippingIdle(world, {"timelapse", "--shots", "3", "--interval", "1"});
    EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
    EXPECT_NE(run.strErr.find("ERROR: USB connection to camera lost."), npos) << run.strErr;
    EXPECT_NE(run.strOut.find("Sequence abandoned due to error after 1 shots\n"), npos)
        << run.strOut;
    EXPECT_TRUE(Pictures(world).empty());
    EXPECT_EQ(ReadRecord(RecordIn(world)).strEnd,
              "abandoned after 1 shots: USB connection to camera lost.");
}

TEST(TimeLapse, KeepGoingReconnectsAfterALostCameraAndGoesOn) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    ASSERT_EQ(world.Run({"camera", "fault", "usb-lost"}).nExitCode, 0);
    const std::string log = world.Home() + "/run.csv";
    const CChildResult run = RunSkippingIdle(
        world, {"timelapse", "--shots", "3", "--interval", "1", "--keep-going", "--log", log});
    // The first shot is lost with the cable; the sequence goes on without a box.
    EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
    EXPECT_EQ(run.strErr.find("ERROR"), npos) << run.strErr;
    EXPECT_NE(run.strOut.find("Camera error, reconnecting: USB connection to camera lost.\n"), npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("Time-lapse sequence completed.\n"), npos) << run.strOut;
    EXPECT_NE(run.strErr.find("2 of 3 pictures were saved"), npos) << run.strErr;
    const CRecordedSequence record = ReadRecord(log);
    ASSERT_EQ(record.shots.size(), 3u);
    EXPECT_EQ(record.shots[0].strOutcome, "not saved: USB connection to camera lost.");
    EXPECT_EQ(record.shots[1].strOutcome, "saved");
    EXPECT_EQ(record.shots[2].strOutcome, "saved");
    EXPECT_EQ(record.strEnd, "completed");
    EXPECT_NE(run.strOut.find("Shots due: 3, taken: 3, saved: 2, late: "), npos) << run.strOut;
}

TEST(TimeLapse, ALogThatExistsIsNeverOverwritten) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    const std::string log = world.Home() + "/run.csv";
    { std::ofstream(log) << "precious\n"; }
    // Each is refused before anything connects.
    const struct {
        std::string log;
        std::string said;
    } cases[] = {
        {log, "--log " + log + ": exists; a record is never written over"},
        {world.Home(), "--log " + world.Home() + ": is a folder; name a file in it"},
        {world.Home() + "/none/run.csv", "--log " + world.Home() + "/none/run.csv: its folder " +
                                             world.Home() + "/none does not exist"},
    };
    for (const auto& c : cases) {
        const CChildResult run =
            world.Run({"timelapse", "--shots", "2", "--interval", "1", "--log", c.log});
        EXPECT_EQ(run.nExitCode, 2) << run.strOut << run.strErr;
        EXPECT_EQ(run.strErr.rfind("shotlinker-cli: " + c.said, 0), 0u) << run.strErr;
        EXPECT_EQ(run.strOut.find("Connecting"), std::string::npos) << run.strOut;
    }
    EXPECT_TRUE(Pictures(world).empty());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "precious\n");
}

TEST(TimeLapse, ResumeKeepsTheScheduleAndRecordsPassedShotsAsMissed) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    // Killed after its first shot; 9 s later it is resumed. Shots 2 and 3
    // (due at 4 and 8) have passed; shot 4 is due at 12. The last shot is due
    // at 28, so a resumed run that is slow to start on a loaded machine still
    // has shots left to take.
    const int kShots = 8;
    const std::time_t start = std::time(nullptr) - 9;
    const std::string log = world.Home() + "/run.csv";
    WriteInterruptedRecord(log, start, kShots, 4);
    const CChildResult run = RunSkippingIdle(world, {"timelapse", "--resume", log});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    const CRecordedSequence record = ReadRecord(log);
    EXPECT_EQ(record.strEnd, "completed");
    ASSERT_EQ(record.shots.size(), size_t(kShots));
    std::time_t resumedAt = 0;
    {
        // The resumption's own line says when it happened.
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            if (line.rfind("resumed,", 0) == 0 && SplitCsvLine(line, &fields)) {
                ASSERT_TRUE(ParseRecordTime(fields[1], &resumedAt));
            }
        }
    }
    ASSERT_NE(resumedAt, 0);
    int taken = 0;
    for (int n = 2; n <= kShots; ++n) {
        const CRecordedShot& shot = record.shots[n - 1];
        SCOPED_TRACE(n);
        EXPECT_EQ(shot.nShot, n);
        EXPECT_EQ(shot.tDue, start + (n - 1) * 4);
        if (shot.tDue < resumedAt) {
            // Passed while nothing ran: missed, not fired late in a burst.
            EXPECT_EQ(shot.strOutcome, "missed: the sequence was not running");
            EXPECT_FALSE(shot.Released());
        } else {
            ++taken;
            EXPECT_EQ(shot.strOutcome, "saved");
            EXPECT_GE(shot.tReleased, shot.tDue);
        }
    }
    EXPECT_GE(taken, 1);
    EXPECT_EQ(record.shots[1].strOutcome, "missed: the sequence was not running");
    EXPECT_EQ(record.shots[2].strOutcome, "missed: the sequence was not running");
    EXPECT_EQ(int(Pictures(world).size()), taken);

    // A completed sequence has nothing left to resume.
    const CChildResult again = RunSkippingIdle(world, {"timelapse", "--resume", log});
    EXPECT_EQ(again.nExitCode, 0);
    EXPECT_NE(again.strOut.find("was completed; there is nothing to resume"), npos) << again.strOut;
}

// Killed while a shot was on its way: the record has the shot's release and
// the picture's name, so the resume settles it from the disk (here nothing
// arrived) instead of counting it as never taken.
TEST(TimeLapse, AShotOnItsWayWhenTheProgramIsKilledIsSettledByTheResume) {
    CCliWorld world;
    ASSERT_TRUE(MakeCameraSlow(world, "30000"));
    const std::string log = world.Home() + "/night.csv";
    CChildProcess child(SHOTLINKER_CLI,
                        {"timelapse", "--shots", "5", "--interval", "4", "--log", log},
                        SkippingIdle(world));
    ASSERT_TRUE(child.WaitForOutput("Releasing shutter...\n", std::chrono::seconds(60)));
    child.Signal(SIGKILL);
    child.Wait();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("/IMG_0001,\"released, on its way\"\n"), npos) << text;

    ASSERT_TRUE(world.MakeCameraInstant());
    const CChildResult run = RunSkippingIdle(world, {"timelapse", "--resume", log});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    const CRecordedSequence record = ReadRecord(log);
    ASSERT_EQ(record.shots.size(), 5u);
    EXPECT_EQ(record.shots[0].strOutcome,
              "not saved: the sequence stopped while the shot was on its way");
    EXPECT_TRUE(record.shots[0].Released());
    EXPECT_EQ(record.shots[4].strOutcome, "saved");
    // Counted once: taken as released, the first among them.
    int released = 0;
    for (const CRecordedShot& shot : record.shots) released += shot.Released() ? 1 : 0;
    EXPECT_NE(run.strOut.find("Shots due: 5, taken: " + std::to_string(released) +
                              ", saved: " + std::to_string(released - 1)),
              npos)
        << run.strOut;
}

TEST(TimeLapse, TheScheduleComesFromTheOptionsOrTheRecordNotBoth) {
    CCliWorld world;
    const std::string log = world.Home() + "/run.csv";
    { std::ofstream(log) << kSequenceRecordHeader << "\n"; }
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"timelapse", "--shots", "3"}, "--interval is required (or --resume LOG)"},
        {{"timelapse", "--resume", log, "--shots", "3"}, "leave out --shots, --interval and --log"},
        {{"timelapse", "--resume", log},
         "cannot resume: " + log + ": the record has no start line"},
    };
    for (const Case& c : cases) {
        const CChildResult run = world.Run(c.args);
        EXPECT_EQ(run.nExitCode, 2) << c.error;
        EXPECT_NE(run.strErr.find(c.error), npos) << run.strErr;
    }
}

TEST(TimeLapse, AShotWhosePictureWasLostFailsTheSequence) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    ASSERT_EQ(world.Run({"camera", "fault", "cut-transfer"}).nExitCode, 0);
    const CChildResult run =
        RunSkippingIdle(world, {"timelapse", "--shots", "2", "--interval", "1"});
    EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
    // A failed transfer is no camera error: the sequence goes on to its end.
    EXPECT_NE(run.strOut.find("Time-lapse sequence completed.\n"), npos) << run.strOut;
    EXPECT_NE(run.strErr.find("1 of 2 pictures were saved"), npos) << run.strErr;
    EXPECT_EQ(Pictures(world), std::vector<std::string>{InToday("IMG_0001.jpg")});
    const CRecordedSequence record = ReadRecord(RecordIn(world));
    ASSERT_EQ(record.shots.size(), 2u);
    // The cut transfer is the first shot's; the second took the free name.
    EXPECT_EQ(record.shots[0].strOutcome.rfind("not saved: ", 0), 0u) << record.shots[0].strOutcome;
    EXPECT_TRUE(record.shots[0].files.empty());
    EXPECT_EQ(record.shots[1].strOutcome, "saved");
    EXPECT_EQ(record.shots[1].files, std::vector<std::string>{"IMG_0001.jpg"});
}

// The wall clock is set after the third of 10 shots 20 s apart (network
// time arriving, a manual change): the other 7 are still taken 20 s apart,
// not in a burst after a jump forward nor an hour late after one back. The
// record says the jump once, and its times after it are the new ones.
TEST(TimeLapse, AJumpOfTheWallClockIsRecordedOnceAndKeepsTheSchedule) {
    struct Case {
        const char* name;
        long long jump;
    };
    const Case cases[] = {{"forward 30 days", 30LL * 86400}, {"back 1 hour", -3600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCliWorld world;
        ASSERT_TRUE(world.MakeCameraInstant());
        const std::string log = world.Home() + "/run.csv";
        const CChildResult run = RunSkippingIdle(world,
                                                 {"timelapse", "--shots", "10", "--interval", "20",
                                                  "--size-quality", "Small/Normal", "--log", log},
                                                 ",jump=46:" + std::to_string(c.jump));
        ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
        EXPECT_NE(run.strOut.find("Shots due: 10, taken: 10, saved: 10, late: 0"), npos)
            << run.strOut;
        const CRecordedSequence record = ReadRecord(log);
        EXPECT_EQ(record.nClockJumpSecs, c.jump);
        ASSERT_EQ(record.shots.size(), 10u);
        for (size_t i = 1; i < record.shots.size(); ++i) {
            const std::time_t apart = record.shots[i].tReleased - record.shots[i - 1].tReleased;
            // The first shot comes at the first tick, the others on their time.
            if (i >= 2) {
                EXPECT_EQ(apart, i == 3 ? 20 + c.jump : 20) << "shot " << i + 1;
            }
            EXPECT_EQ(record.shots[i].tReleased, record.shots[i].tDue) << "shot " << i + 1;
            EXPECT_EQ(record.shots[i].tDue,
                      record.schedule.tStart + std::time_t(i) * 20 + (i >= 3 ? c.jump : 0))
                << "shot " << i + 1;
            EXPECT_EQ(record.shots[i].strOutcome, "saved");
        }
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(Count(text, "\nclock,"), 1u) << text;
        EXPECT_NE(text.find(std::string(",the wall clock was set ") +
                            (c.jump > 0 ? "forward by 2592000" : "back by 3600") + " secs\n"),
                  npos)
            << text;
    }
}

TEST(TimeLapse, AMalformedTestClockIsRefused) {
    CCliWorld world;
    const CChildResult run =
        RunSkippingIdle(world, {"timelapse", "--shots", "1", "--interval", "1"}, ",jump=0:5");
    EXPECT_EQ(run.nExitCode, 2) << run.strOut << run.strErr;
    EXPECT_NE(run.strErr.find("SHOTLINKER_TEST_CLOCK=skip-idle,jump=0:5: expected skip-idle"), npos)
        << run.strErr;
}

}  // namespace
