// The sequence record: its times, its CSV lines, its file on disk, reading
// it back, and the summary of what a sequence came to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "support/CSmallDisk.h"
#include "support/CTempFolder.h"
#include "support/CTimeZone.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/CsvLine.h"
#include "timelapse/PlanResume.h"
#include "timelapse/ReadRecordToResume.h"
#include "timelapse/RecordTime.h"
#include "timelapse/SequenceRecordText.h"
#include "timelapse/SummarizeSequence.h"

namespace {

// 2026-12-18 19:05:00 UTC.
constexpr std::time_t kT0 = 1797620700;

TEST(RecordTime, LocalTimeWithItsOffsetReadsBackToTheSameSecond) {
    // A POSIX TZ string gives the offset to add to local time to reach UTC, so its sign is the
    // reverse of the one in the record. "XST-05:30" is written as +05:30, and 19:05 UTC becomes
    // 00:35 on the next day.
    struct Case {
        const char* tz;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", "2026-12-18T19:05:00+00:00"},
        {"XST-05:30", "2026-12-19T00:35:00+05:30"},
        {"YST+03", "2026-12-18T16:05:00-03:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        CTimeZone zone(c.tz);
        EXPECT_EQ(FormatRecordTime(kT0), c.text);
        std::time_t back = 0;
        ASSERT_TRUE(ParseRecordTime(c.text, &back));
        EXPECT_EQ(back, kT0);
    }
    // A record written in one zone reads back in another.
    CTimeZone zone("UTC0");
    std::time_t back = 0;
    ASSERT_TRUE(ParseRecordTime("2026-12-19T00:35:00+05:30", &back));
    EXPECT_EQ(back, kT0);
}

TEST(RecordTime, AnythingElseIsRefused) {
    // The offset is required as a sign with hours and minutes: no offset, a "Z" or a "*" for the
    // sign is refused. Month 13 and hour 25 must fail and not roll over into a later date, and the
    // trailing space must fail because the whole text has to be used up.
    for (const char* text : {"", "2026-12-18", "2026-12-18T19:05:00", "2026-12-18T19:05:00Z",
                             "2026-13-18T19:05:00+00:00", "2026-12-18T19:05:00+00:00 ",
                             "2026-12-18T25:05:00+00:00", "2026-12-18T19:05:00*01:00"}) {
        std::time_t t = 7;
        EXPECT_FALSE(ParseRecordTime(text, &t)) << text;
    }
}

TEST(CsvLine, FieldsWithCommasQuotesAndLineBreaksSurviveTheRoundTrip) {
    const std::vector<std::string> fields = {"1", "", "a,b", "say \"cheese\"", "two\nlines", "x"};
    const std::string line = JoinCsvLine(fields);
    // Quotes appear just where a field needs them, and a quote inside is doubled. The empty field
    // stays bare between two commas. The line break is kept inside its quoted field, so one CSV
    // line can span two lines of text.
    EXPECT_EQ(line, "1,,\"a,b\",\"say \"\"cheese\"\"\",\"two\nlines\",x");
    std::vector<std::string> back;
    ASSERT_TRUE(SplitCsvLine(line, &back));
    EXPECT_EQ(back, fields);
    // A line whose quote never closes was cut short.
    EXPECT_FALSE(SplitCsvLine("1,\"half", &back));
}

// Builds a shot as the log would be handed it. A time of 0 means that the step never happened: a
// missed shot has neither a release nor a save time, and one that was released but not saved has
// only the save time missing.
CRecordedShot Shot(int number, std::time_t due, std::time_t released, std::time_t saved,
                   std::vector<std::string> files, const std::string& outcome) {
    CRecordedShot shot;
    shot.nShot = number;
    shot.tDue = due;
    shot.tReleased = released;
    shot.tSaved = saved;
    shot.files = std::move(files);
    shot.strOutcome = outcome;
    return shot;
}

TEST(SequenceRecord, WrittenLinesReadBack) {
    // The expected lines below spell out +00:00, so the zone is fixed here and not left to the
    // machine that runs the test.
    CTimeZone zone("UTC0");
    const CSequenceSchedule schedule{kT0, 3, 30};
    const std::string text =
        std::string(kSequenceRecordHeader) + "\n" + FormatStartRow(schedule) + "\n" +
        FormatShotRow(Shot(1, kT0, kT0 + 1, kT0 + 5, {"IMG_0001.crw", "IMG_0001.thm"}, "saved")) +
        "\n" +
        FormatShotRow(
            Shot(2, kT0 + 30, 0, 0, {},
                 "missed: CompactFlash door has been opened\nConnection to camera lost.")) +
        "\n" + FormatEndRow(kT0 + 61, "abandoned after 2 shots: a, b") + "\n";
    // A start row has the same six columns as a shot row: the time goes in the second, the next
    // three stay empty, and the schedule is written as words in the last. Parsing has to get 3 and
    // 30 back out of those words.
    EXPECT_NE(text.find("start,2026-12-18T19:05:00+00:00,,,,3 shots every 30 secs\n"),
              std::string::npos)
        << text;
    // File names are joined with "; " and not a comma, so the column needs no quotes and still
    // splits back into two names.
    EXPECT_NE(text.find("1,2026-12-18T19:05:00+00:00,2026-12-18T19:05:01+00:00,"
                        "2026-12-18T19:05:05+00:00,IMG_0001.crw; IMG_0001.thm,saved\n"),
              std::string::npos)
        << text;
    // One line per event: a line break in an error text becomes a space.
    EXPECT_NE(text.find(",missed: CompactFlash door has been opened Connection to camera lost.\n"),
              std::string::npos)
        << text;

    CRecordedSequence back;
    std::string error;
    ASSERT_TRUE(ParseSequenceRecord(text, &back, &error)) << error;
    EXPECT_EQ(back.schedule.tStart, kT0);
    EXPECT_EQ(back.schedule.nShots, 3);
    EXPECT_EQ(back.schedule.nInterval, 30);
    ASSERT_EQ(back.shots.size(), 2u);
    EXPECT_EQ(back.shots[0].files, (std::vector<std::string>{"IMG_0001.crw", "IMG_0001.thm"}));
    EXPECT_EQ(back.shots[0].tSaved, kT0 + 5);
    // Its release time was 0 when written, and it must come back as not released, not as some real
    // time.
    EXPECT_FALSE(back.shots[1].Released());
    EXPECT_TRUE(back.bEnded);
    // The reason holds a comma, so this also shows that the end row is quoted when written and
    // unquoted when read.
    EXPECT_EQ(back.strEnd, "abandoned after 2 shots: a, b");
}

TEST(SequenceRecord, ALineCutShortByACrashIsLeftOutAndAResumptionReopens) {
    CTimeZone zone("UTC0");
    // The last line stops inside its third column. A missing newline alone is no ground for
    // leaving a line out: an end line without one is read back in the record bounds tests.
    const std::string text = std::string(kSequenceRecordHeader) + "\n" +
                             FormatStartRow({kT0, 5, 10}) + "\n" +
                             FormatEndRow(kT0 + 3, "stopped by the user after 1 shots") + "\n" +
                             FormatResumedRow(kT0 + 40, 2) + "\n" +
                             FormatShotRow(Shot(2, kT0 + 10, 0, 0, {}, "missed: x")) + "\n" +
                             "3,2026-12-18T19:05:20+00:00,2026-12-1";
    CRecordedSequence back;
    std::string error;
    ASSERT_TRUE(ParseSequenceRecord(text, &back, &error)) << error;
    // Shot 2 alone is left: the start, end and resumed rows are no shots, and the line of shot 3
    // is the one cut short.
    ASSERT_EQ(back.shots.size(), 1u);
    EXPECT_EQ(back.shots[0].nShot, 2);
    // Rows are taken in order: the end row closes the sequence, and the resumed row after it opens
    // it again.
    EXPECT_FALSE(back.bEnded);
}

// A jump of the wall clock is one line with the times before and after;
// the shots after it are due later (or earlier) on the wall clock by the
// jump, and a resume goes on from there, not from the start line's time.
TEST(SequenceRecord, AJumpOfTheWallClockIsOneLineAndAResumeFollowsIt) {
    CTimeZone zone("UTC0");
    constexpr std::time_t kMonth = 30 * 86400;
    const std::string text =
        std::string(kSequenceRecordHeader) + "\n" + FormatStartRow({kT0, 10, 20}) + "\n" +
        FormatShotRow(Shot(1, kT0, kT0 + 1, kT0 + 4, {"IMG_0001.jpg"}, "saved")) + "\n" +
        FormatClockRow(kT0 + 10 + kMonth, kMonth) + "\n" +
        FormatShotRow(Shot(2, kT0 + 20 + kMonth, kT0 + 20 + kMonth, kT0 + 24 + kMonth,
                           {"IMG_0002.jpg"}, "saved")) +
        "\n" + FormatClockRow(kT0 + 30 + kMonth - 3600, -3600) + "\n";
    // FormatClockRow gets the time after the jump and its size. The second time is the difference:
    // 17 January 19:05:10 less 2592000 secs is 18 December 19:05:10.
    EXPECT_NE(text.find("clock,2027-01-17T19:05:10+00:00,2026-12-18T19:05:10+00:00,,,the wall "
                        "clock was set forward by 2592000 secs\n"),
              std::string::npos)
        << text;
    // For a jump back the size is negative, so taking it away gives a later time: 18:05:30 plus
    // 3600 secs is 19:05:30. The text names the direction and gives the size without its sign.
    EXPECT_NE(text.find("clock,2027-01-17T18:05:30+00:00,2027-01-17T19:05:30+00:00,,,the wall "
                        "clock was set back by 3600 secs\n"),
              std::string::npos)
        << text;
    CRecordedSequence back;
    std::string error;
    ASSERT_TRUE(ParseSequenceRecord(text, &back, &error)) << error;
    EXPECT_EQ(back.shots.size(), 2u) << "a clock line is no shot";
    // Jumps add up with their signs: 2592000 - 3600 = 2588400 secs. PlanResume moves the start by
    // this sum.
    EXPECT_EQ(back.nClockJumpSecs, kMonth - 3600);
    EXPECT_EQ(back.schedule.tStart, kT0) << "the start line stays as written";

    // Killed after shot 2; started again 100 s after the start by the
    // monotonic clock. Shots 3 to 5 (due at 40, 60 and 80) passed; shot 6
    // is next.
    const std::time_t shifted = kT0 + kMonth - 3600;
    const CResumePlan plan = PlanResume(back, shifted + 100);
    EXPECT_EQ(plan.schedule.tStart, shifted);
    // The next shot is counted from zero, while nShot counts from one: 5 means shot 6. It is due
    // at 5 * 20 = 100 s, the very second of the resume, so a shot due right now is still to be
    // taken and not missed.
    EXPECT_EQ(plan.nNextShot, 5);
    ASSERT_EQ(plan.missed.size(), 3u);
    EXPECT_EQ(plan.missed[0].nShot, 3);
    EXPECT_EQ(plan.missed[0].tDue, shifted + 40);
}

TEST(SequenceRecord, TextsThatAreNoRecordAreRefusedWithAReason) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // Two kinds of refusal: without the right header the text is no record at all, and with it
    // there must be a usable start line. A start line whose time cannot be read, or that asks for
    // 0 shots, counts as none.
    const Case cases[] = {
        {"", "not a time-lapse record"},
        {"a,b,c\n1,2,3\n", "not a time-lapse record"},
        {std::string(kSequenceRecordHeader) + "\n", "no start line"},
        {std::string(kSequenceRecordHeader) + "\nstart,yesterday,,,,3 shots every 30 secs\n",
         "no start line"},
        {std::string(kSequenceRecordHeader) +
             "\nstart,2026-12-18T19:05:00+00:00,,,,0 shots every 30 secs\n",
         "no start line"},
    };
    for (const Case& c : cases) {
        CRecordedSequence back;
        std::string error;
        EXPECT_FALSE(ParseSequenceRecord(c.text, &back, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SequenceLog, CreatesAppendsAndNeverOverwrites) {
    CTimeZone zone("UTC0");
    CTempFolder folder;
    const std::string path = folder / "sequence.csv";
    {
        // The block ends this log before the next one opens the record. A log that has the record
        // open for appending makes another Append fail, as the last block of this test shows.
        CSequenceLog log;
        std::string error;
        ASSERT_TRUE(log.Create(path, &error)) << error;
        log.SequenceStarted({kT0, 2, 10});
        // Pictures beside the record are named without its folder.
        log.ShotEnded(Shot(1, kT0, kT0 + 1, kT0 + 4, {folder / "IMG_0001.jpg"}, "saved"));
        // The folder is dropped from the shot kept in memory too, not just from the line on disk.
        EXPECT_EQ(log.Shots().back().files, std::vector<std::string>{"IMG_0001.jpg"});
        EXPECT_TRUE(log.WriteError().empty());
    }
    {
        CSequenceLog again;
        std::string error;
        // A failed Create leaves the existing record as it was and the log still usable: Append on
        // the same object follows, and shot 1 is read back below.
        EXPECT_FALSE(again.Create(path, &error));
        EXPECT_NE(error.find("File exists"), std::string::npos) << error;
        ASSERT_TRUE(again.Append(path, &error)) << error;
        again.SequenceResumed(kT0 + 100, 2);
        // This picture lies outside the record's folder, so its full path must be kept or it could
        // not be found again.
        again.ShotEnded(Shot(2, kT0 + 10, kT0 + 100, 0, {"/elsewhere/IMG_0002.jpg"}, "x"));
        again.SequenceEnded(kT0 + 104, "completed");
    }
    CRecordedSequence back;
    std::string error;
    ASSERT_TRUE(CSequenceLog::Read(path, &back, &error)) << error;
    ASSERT_EQ(back.shots.size(), 2u);
    EXPECT_EQ(back.shots[0].files, std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_EQ(back.shots[1].files, std::vector<std::string>{"/elsewhere/IMG_0002.jpg"});
    EXPECT_EQ(back.strEnd, "completed");

    // A record a running sequence writes cannot be resumed at the same time.
    {
        // Both logs live in one process, so the check has to tell open logs apart, not processes.
        // Classic fcntl locks belong to the process and would let the second one in.
        CSequenceLog running, second;
        ASSERT_TRUE(running.Append(path, &error)) << error;
        EXPECT_FALSE(second.Append(path, &error));
        EXPECT_EQ(error, path + ": the record is in use by a sequence that is running");
        EXPECT_TRUE(CSequenceLog::Read(path, &back, &error)) << "reading it is fine";
    }
    EXPECT_FALSE(CSequenceLog::Read(folder / "missing.csv", &back, &error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
    CSequenceLog none;
    // Create does not make the folders that lead to the record.
    EXPECT_FALSE(none.Create(folder / "no/such/folder/x.csv", &error));
}

// Killed while shots were on their way: a resume settles each from the disk,
// saved if its picture is there under the name its release line gives,
// never counted twice.
TEST(SequenceLog, AShotOnItsWayWhenTheSequenceWasKilledIsSettledFromTheDisk) {
    CTimeZone zone("UTC0");
    CTempFolder folder;
    const std::string path = folder / "sequence.csv";
    // Shot n is due at (n - 1) * 10 s and released a second later. Its picture is a path without
    // an extension, so a resume has to find the files that belong to that name, such as a .crw
    // with its .thm.
    auto onItsWay = [&](int n, const std::string& picture) {
        CRecordedShot shot = Shot(n, kT0 + (n - 1) * 10, kT0 + (n - 1) * 10 + 1, 0, {picture},
                                  CRecordedShot::kOnItsWay);
        return shot;
    };
    struct Case {
        const char* name;
        std::vector<std::string> onDisk;  // in the record's folder
        std::vector<std::string> files;   // as the resume records them
        bool saved;
    };
    // Files that merely begin with the shot's name are not enough: ".partial" and ".tmp-1-1" are
    // left from an unfinished save and must not make the shot count as saved.
    const Case cases[] = {
        {"saved, killed before its end was written", {"IMG_0002.jpg"}, {"IMG_0002.jpg"}, true},
        {"a raw shot", {"IMG_0002.crw", "IMG_0002.thm"}, {"IMG_0002.crw", "IMG_0002.thm"}, true},
        {"killed while it was saved", {"IMG_0002.jpg.partial", "IMG_0002.jpg.tmp-1-1"}, {}, false},
        {"killed before it arrived", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder. Create refuses a record that exists, and a picture left from
        // the case before would settle this shot as saved.
        std::remove(path.c_str());
        for (const char* leftover : {"IMG_0002.jpg", "IMG_0002.crw", "IMG_0002.thm",
                                     "IMG_0002.jpg.partial", "IMG_0002.jpg.tmp-1-1"})
            std::remove((folder / leftover).c_str());
        for (const std::string& file : c.onDisk) std::ofstream(folder / file) << "picture";
        {
            // The log goes out of scope without SequenceEnded, so the record has no end line, just
            // as after a kill.
            CSequenceLog log;
            std::string error;
            ASSERT_TRUE(log.Create(path, &error)) << error;
            log.SequenceStarted({kT0, 5, 10});
            log.ShotReleased(onItsWay(1, folder / "IMG_0001"));
            log.ShotEnded(Shot(1, kT0, kT0 + 1, kT0 + 4, {folder / "IMG_0001.jpg"}, "saved"));
            log.ShotReleased(onItsWay(2, folder / "IMG_0002"));
            EXPECT_TRUE(log.Shots().size() == 1u)
                << "a shot on its way is no shot of the summary yet";
            // Killed here.
        }
        CRecordedSequence recorded;
        std::string error;
        ASSERT_EQ(ReadRecordToResume(path, &recorded, &error), CResumeVerdict::kGoesOn) << error;
        ASSERT_EQ(recorded.shots.size(), 2u) << "the first shot's end stands for its release";
        EXPECT_EQ(recorded.shots[0].strOutcome, "saved");
        const CRecordedShot& second = recorded.shots[1];
        EXPECT_TRUE(second.bSettledOnResume);
        EXPECT_EQ(second.files, c.files);
        EXPECT_EQ(second.Saved(), c.saved);
        EXPECT_TRUE(second.Released());
        EXPECT_EQ(second.strOutcome, c.saved ? "saved (found when the sequence was resumed)"
                                             : "not saved: the sequence stopped while the shot "
                                               "was on its way");
        // Written with the resume, before the shots missed meanwhile.
        const CResumePlan plan = PlanResume(recorded, kT0 + 35);
        ASSERT_EQ(plan.settled.size(), 1u);
        EXPECT_EQ(plan.settled[0].nShot, 2);
        // Taken means released: shot 2 counts in each case, whether or not its picture was found.
        EXPECT_EQ(plan.nShotsTaken, 2);
        // The 5 shots are due at 0, 10, 20, 30 and 40 s. At 35 s shots 3 and 4 have passed, so
        // shot 5 is next, which is 4 counted from zero.
        EXPECT_EQ(plan.nNextShot, 4);
        // Shot 2 is in these rows twice, once from the record and once from the plan. Three rows
        // must still give two shots, so the summary has to go by shot number and not by row.
        std::vector<CRecordedShot> rows = recorded.shots;
        rows.insert(rows.end(), plan.settled.begin(), plan.settled.end());
        EXPECT_EQ(SummarizeSequence(rows).nTaken, 2) << "counted once";
        EXPECT_EQ(SummarizeSequence(rows).nSaved, c.saved ? 2 : 1);
    }
}

TEST(SequenceLog, AFullDiskIsReportedOnceAndTheSequenceGoesOn) {
    // /dev/full refuses every write with "No space left on device".
    CSequenceLog log;
    std::string error;
    // Opening succeeds although the device holds no record; the trouble shows with the first line
    // written.
    ASSERT_TRUE(log.Append("/dev/full", &error)) << error;
    log.SequenceStarted({kT0, 2, 10});
    const std::string first = log.WriteError();
    EXPECT_NE(first.find("No space left on device"), std::string::npos) << first;
    log.ShotEnded(Shot(1, kT0, kT0 + 1, kT0 + 4, {"IMG_0001.jpg"}, "saved"));
    // A later event leaves the first message in place, so the caller can report it once.
    EXPECT_EQ(log.WriteError(), first);
    // The shot is kept in memory even though its line never reached the disk, so the sequence can
    // still be summed up.
    EXPECT_EQ(log.Shots().size(), 1u);
}

TEST(SequenceLog, OnAFullDiskEveryLineIsWholeOrAbsent) {
    CTimeZone zone("UTC0");
    CTempFolder folder;
    const std::string mount = folder / "disk";
    // Objects go in reverse order of declaration: the log first, then the disk, then the folder
    // that holds its mount point. Keep them in this order, as an open file keeps a mount busy.
    CSmallDisk disk(mount, 64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    const std::string path = mount + "/sequence.csv";
    CSequenceLog log;
    std::string error;
    ASSERT_TRUE(log.Create(path, &error)) << error;
    // The start line has to be written before the disk is filled, since the record is read back at
    // the end and is refused without one.
    log.SequenceStarted({kT0, 1000, 10});
    disk.Fill();
    // The record's last page still takes lines; the one that runs past it
    // meets the full disk part-way.
    int written = 0;
    // The loop stops at the first failed line, so "written" ends as the number of the shot that
    // was lost. The limit of 1000 turns an error that never comes into a failed check below and
    // not an endless loop.
    while (written < 1000 && log.WriteError().empty()) {
        ++written;
        log.ShotEnded(Shot(written, kT0 + 10 * written, kT0 + 10 * written + 1,
                           kT0 + 10 * written + 4, {"IMG_0001.jpg"}, "saved"));
    }
    EXPECT_NE(log.WriteError().find("No space left on device"), std::string::npos)
        << log.WriteError();
    // The raw bytes are looked at, because reading the record through the parser would leave out a
    // cut line and hide it.
    const std::string full = CTempFolder::ReadFile(path);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.back(), '\n') << "a line cut short stays in the record";

    // Space again (pictures deleted): the next lines follow the last whole one.
    ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
    log.ShotEnded(Shot(written + 1, kT0, kT0 + 1, kT0 + 4, {"IMG_0002.jpg"}, "saved"));
    log.SequenceEnded(kT0 + 10000, "completed");
    CRecordedSequence back;
    ASSERT_TRUE(CSequenceLog::Read(path, &back, &error)) << error;
    // If shot 40 meets the full disk, shots 1 to 39 are in the record, 40 is absent and 41 is
    // written once there is room: 40 shots in all. An earlier write error must therefore not stop
    // later lines.
    ASSERT_EQ(back.shots.size(), size_t(written));
    for (int i = 0; i + 1 < written; ++i) EXPECT_EQ(back.shots[size_t(i)].nShot, i + 1);
    EXPECT_EQ(back.shots.back().nShot, written + 1);
    EXPECT_EQ(back.shots.back().files, std::vector<std::string>{"IMG_0002.jpg"});
    EXPECT_EQ(back.strEnd, "completed");
}

TEST(SequenceSummary, CountsDueTakenSavedAndLate) {
    // Shot 5 stands before 3 and 4, so the counts must not depend on the order of the rows.
    const std::vector<CRecordedShot> shots = {
        Shot(1, kT0, kT0 + 1, kT0 + 5, {"a"}, "saved"),  // at the first tick: on time
        Shot(2, kT0 + 10, kT0 + 14, kT0 + 18, {"b"}, "saved"),
        Shot(5, kT0 + 40, kT0 + 42, kT0 + 44, {"c"}, "saved"),
        Shot(3, kT0 + 20, 0, 0, {}, "missed: x"),
        Shot(4, kT0 + 30, kT0 + 30, 0, {}, "not saved: y"),
    };
    const CSequenceSummary summary = SummarizeSequence(shots);
    EXPECT_EQ(summary.nDue, 5);
    EXPECT_EQ(summary.nTaken, 4);
    EXPECT_EQ(summary.nSaved, 3);
    // Shots 2 and 5 are late, by 4 and 2 secs. Shot 1 went a second after it was due, which is
    // still on time, and the missed shot 3 has no release to measure.
    EXPECT_EQ(summary.nLate, 2);
    EXPECT_EQ(summary.tMostLate, 4);
    EXPECT_EQ(FormatSequenceSummary(summary),
              "Shots due: 5, taken: 4, saved: 3, late: 2 (by up to 4 secs)");
    // With no late shots the part in brackets is left out, and an empty list gives zeros.
    EXPECT_EQ(FormatSequenceSummary(SummarizeSequence({})),
              "Shots due: 0, taken: 0, saved: 0, late: 0");
}

}  // namespace
