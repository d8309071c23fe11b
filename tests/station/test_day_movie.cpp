// The station's movie of each day: the [movie] keys, when it is made, and
// the program's own movie command run as a child on a day's record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CChildProcess.h"
#include "station/CDayMovie.h"
#include "station/ReadStationFile.h"
#include "support/CTempFolder.h"
#include "support/JpegFixtures.h"
#include "timelapse/SequenceRecordText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindow =
    "folder = \"/srv/pictures\"\n[[window]]\nfrom = \"08:00\"\nto = "
    "\"17:00\"\ninterval = 60\n";

TEST(StationMovie, TheMovieKeys) {
    CStationFile file;
    std::string error;
    ASSERT_TRUE(ReadStationText(kWindow, "/etc/station.toml", &file, &error)) << error;
    EXPECT_FALSE(file.movie.bEnabled);  // no [movie]: no movie

    // The table alone turns the movie on; the checks below pin the defaults of its keys.
    ASSERT_TRUE(ReadStationText(std::string(kWindow) + "[movie]\n", "s.toml", &file, &error))
        << error;
    EXPECT_TRUE(file.movie.bEnabled);
    EXPECT_FALSE(file.movie.bAtClock);
    EXPECT_EQ(file.movie.nFps, 25);
    EXPECT_FALSE(file.movie.bDeflicker);

    ASSERT_TRUE(ReadStationText(
        std::string(kWindow) + "[movie]\nwhen = \"21:30\"\nfps = 30\ndeflicker = true\n", "s.toml",
        &file, &error))
        << error;
    EXPECT_TRUE(file.movie.bAtClock);
    // Minutes after midnight: 21:30 is 1290.
    EXPECT_EQ(file.movie.nAtMinutes, 21 * 60 + 30);
    EXPECT_EQ(file.movie.nFps, 30);
    EXPECT_TRUE(file.movie.bDeflicker);

    struct Bad {
        const char* table;
        const char* error;
    };
    // Each text need only be a part of the message, so most cases leave out the file and line.
    const Bad cases[] = {
        {"[movie]\nwhen = \"dusk\"\n",
         "s.toml:7: movie.when: 'dusk' is neither \"after last window\" nor a time (\"21:30\")"},
        {"[movie]\nwhen = \"24:00\"\n", "movie.when: '24:00' is neither"},
        {"[movie]\nfps = 0\n", "movie.fps: must be a whole number of frames a second, 1 to 240"},
        {"[movie]\ndeflicker = \"yes\"\n", "movie.deflicker: must be true or false"},
        {"[movie]\nsize = \"1920x1080\"\n", "movie.size: unknown key"},
    };
    for (const Bad& c : cases) {
        EXPECT_FALSE(ReadStationText(std::string(kWindow) + c.table, "s.toml", &file, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A time on 4 January 2027 in the zone the process runs in. Plans, records and expected times all
// come from here, so they agree with each other whatever that zone is.
std::time_t Local(int hour, int minute) {
    std::tm local{};
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 4;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Only the date and the windows' times are filled in; a test that needs another day changes the
// date afterwards.
CDayPlan PlanOf(std::vector<std::pair<std::time_t, std::time_t>> windows) {
    CDayPlan plan;
    plan.date = {2027, 1, 4};
    for (const auto& [from, to] : windows) {
        CPlannedWindow window;
        window.tFrom = from;
        window.tTo = to;
        plan.windows.push_back(window);
    }
    return plan;
}

class DayMovie : public ::testing::Test {
protected:
    // A day's record of `count` pictures, beside them.
    std::string WriteDay(const std::string& name, int count) {
        // The record and its pictures share one folder, so the rows name the pictures without a
        // path.
        const std::string record = m_folder / name;
        std::ofstream out(record);
        out << kSequenceRecordHeader << "\n"
            << "start,2027-01-04T08:00:00+01:00,,,,station /etc/station.toml: 1 window today\n";
        for (int i = 0; i < count; ++i) {
            // The name has four digits for counts up to 9: the first picture is IMG_0001.jpg.
            const std::string picture = "IMG_000" + std::to_string(i + 1) + ".jpg";
            // The shot's number seeds the noise, so each picture has its own seed.
            m_folder.Write(picture, fixtures::NoiseJpeg(160, 120, uint32_t(i + 1)));
            CRecordedShot shot;
            shot.nShot = i + 1;
            // Shots are due a minute apart from 08:00, each released one second and saved three
            // seconds after it was due.
            shot.tDue = Local(8, i);
            shot.tReleased = shot.tDue + 1;
            shot.tSaved = shot.tDue + 3;
            shot.files = {picture};
            shot.strOutcome = "saved";
            out << FormatShotRow(shot) << "\n";
        }
        // The stream closes as the function returns, so the caller gets the path of a fully
        // written record.
        return record;
    }
    // The movie command is the program at SHOTLINKER_CLI. Both callbacks write into the fixture's
    // lists, so the returned object must not outlive the fixture.
    CDayMovie Make(const CStationMovie& settings) {
        return CDayMovie(
            settings, SHOTLINKER_CLI,
            [this](const std::string& text) { m_failures.push_back(text); },
            [this](const std::string& text) { m_started.push_back(text); });
    }
    // Ticks (not busy, past every time) until the child has ended.
    bool WaitForIt(CDayMovie& movie) {
        // The minute is real time, because the child is a real process; the times given to Tick()
        // are made up and only have to move forward.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::int64_t ms = 0;
        while (movie.Making()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            movie.Tick(Local(23, 0), false, ms += 20);
        }
        return true;
    }
    // Has ffprobe decode the video and count its frames. The output is the bare number, which stol
    // can read; a failed probe gives -1, which no test expects as a count.
    static long Frames(const std::string& movie) {
        CChildProcess probe("ffprobe",
                            {"-v", "error", "-count_frames", "-select_streams", "v:0",
                             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", movie},
                            {});
        const CChildResult result = probe.Wait();
        return result.nExitCode == 0 ? std::stol(result.strOut) : -1;
    }

    CTempFolder m_folder;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_started;
};

TEST_F(DayMovie, IsMadeOnceTheLastWindowHasEndedAndNoShotIsOnItsWay) {
    CStationMovie settings;
    settings.bEnabled = true;
    settings.nFps = 10;
    CDayMovie movie = Make(settings);
    const std::string record = WriteDay("Station-20270104.csv", 3);
    movie.DayBegun(PlanOf({{Local(8, 0), Local(12, 0)}, {Local(13, 0), Local(17, 0)}}), record, 0);
    // The end of the later window counts, not the 12:00 end of the first.
    EXPECT_EQ(movie.Due(), Local(17, 0));
    EXPECT_EQ(movie.MoviePath(), m_folder / "Station-20270104.mp4");
    // A minute early, then on time but with a shot still on its way: each alone must hold the
    // movie back.
    movie.Tick(Local(16, 59), false, 1);
    movie.Tick(Local(17, 0), true, 2);  // a shot on its way: later
    EXPECT_FALSE(movie.Making());
    EXPECT_TRUE(m_started.empty());
    movie.Tick(Local(17, 1), false, 3);
    EXPECT_EQ(m_started, std::vector<std::string>{"making Station-20270104.mp4"});
    ASSERT_TRUE(WaitForIt(movie));
    EXPECT_EQ(m_failures, std::vector<std::string>{});
    // One frame for each saved picture in the record.
    EXPECT_EQ(Frames(movie.MoviePath()), 3);
    // Not made again, nor by a station started again the same day.
    movie.Tick(Local(18, 0), false, 4);
    CDayMovie again = Make(settings);
    again.DayBegun(PlanOf({{Local(8, 0), Local(17, 0)}}), record, 0);
    again.Tick(Local(18, 0), false, 1);
    EXPECT_FALSE(again.Making());
    // Both objects report to the same list, so one entry shows that the second started nothing
    // either.
    EXPECT_EQ(m_started.size(), 1u);
}

TEST_F(DayMovie, ADayThatEndsFirstHasItsMovieMadeThenAndADayWithoutWindowsNone) {
    CStationMovie settings;
    settings.bEnabled = true;
    settings.bDeflicker = true;
    CDayMovie movie = Make(settings);
    const std::string first = WriteDay("Station-20270104.csv", 2);
    // A window across midnight: the record ends at midnight, before it does.
    movie.DayBegun(PlanOf({{Local(22, 0), Local(22, 0) + 4 * 3600}}), first, 0);
    // The window runs from 22:00 to 02:00 on the 5th, so at 23:59 its end is still ahead.
    movie.Tick(Local(23, 59), false, 1);
    EXPECT_FALSE(movie.Making());
    CDayPlan nextDay = PlanOf({});
    nextDay.date = {2027, 1, 5};
    movie.DayBegun(nextDay, m_folder / "Station-20270105.csv", 2);
    // DayBegun() for the 5th started the 4th's movie by itself; no Tick() came between.
    EXPECT_EQ(m_started, std::vector<std::string>{"making Station-20270104.mp4"});
    EXPECT_EQ(movie.Due(), 0);  // no window the next day: no movie due
    ASSERT_TRUE(WaitForIt(movie));
    // Deflickering must not change the number of frames: two pictures, two frames.
    EXPECT_EQ(Frames(m_folder / "Station-20270104.mp4"), 2);
    // 23:00 on the 5th, a day without windows: the count stays at the one movie of the 4th.
    movie.Tick(Local(23, 0) + 86400, false, 3);
    EXPECT_EQ(m_started.size(), 1u);
}

TEST_F(DayMovie, AtATimeOfTheDayAndAFailureRecorded) {
    CStationMovie settings;
    settings.bEnabled = true;
    settings.bAtClock = true;
    settings.nAtMinutes = 12 * 60;
    CDayMovie movie = Make(settings);
    // A day whose pictures are all gone: the movie command fails.
    const std::string record = WriteDay("Station-20270104.csv", 2);
    // The rows stay in the record; only the files they name are gone.
    fs::remove(m_folder / "IMG_0001.jpg");
    fs::remove(m_folder / "IMG_0002.jpg");
    movie.DayBegun(PlanOf({{Local(8, 0), Local(17, 0)}}), record, 0);
    // 720 minutes is 12:00, and the set time wins over the window's end at 17:00.
    EXPECT_EQ(movie.Due(), Local(12, 0));
    movie.Tick(Local(12, 0), false, 1);
    ASSERT_TRUE(WaitForIt(movie));
    // An ASSERT, since the next line reads the first entry.
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_NE(m_failures[0].find("exited with 1"), std::string::npos) << m_failures[0];
    // A failed run must leave no movie file behind.
    EXPECT_FALSE(fs::exists(m_folder / "Station-20270104.mp4"));
}

TEST_F(DayMovie, NoMovieTableNoMovie) {
    CDayMovie movie = Make(CStationMovie{});
    movie.DayBegun(PlanOf({{Local(8, 0), Local(9, 0)}}), WriteDay("Station-20270104.csv", 1), 0);
    // 23:00 is long past the window's end at 09:00 and no shot is on its way, so only the settings
    // keep the movie from being made.
    movie.Tick(Local(23, 0), false, 1);
    EXPECT_FALSE(movie.Making());
    EXPECT_TRUE(m_started.empty());
}

}  // namespace
