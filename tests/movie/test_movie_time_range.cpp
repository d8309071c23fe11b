// --from and --to: what they accept and what they let through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "movie/CMovieTimeRange.h"
#include "movie/ReadPictureTime.h"

namespace {

// Local time for the tests: a zone with summer time, set for the test only.
class MovieTimeRange : public ::testing::Test {
protected:
    // setenv may overwrite the storage getenv pointed to, so the old zone is copied into a string
    // first. The separate flag tells a zone that was set from one that was absent, because
    // TearDown has to unset the variable in the second case.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_bHadZone = zone != nullptr;
        if (m_bHadZone) m_strZone = zone;
        setenv("TZ", "Europe/Zurich", 1);
        // The C library keeps the zone it has already worked out, so tzset makes it read TZ again;
        // TearDown needs the same call after it puts the old value back.
        tzset();
    }
    void TearDown() override {
        if (m_bHadZone)
            setenv("TZ", m_strZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Expected times go through mktime in the zone SetUp has set, so they stay independent of the
    // parser under test. struct tm counts years from 1900 and months from 0: December 2026 becomes
    // 126 and 11.
    static std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // With -1 mktime decides itself whether summer time applies: noon on 1 July 2026 is then
        // 10:00 UTC and noon on 18 December is 11:00 UTC. A fixed 0 would put the July case an
        // hour off.
        local.tm_isdst = -1;
        return std::mktime(&local);
    }

private:
    bool m_bHadZone = false;
    std::string m_strZone;
};

TEST_F(MovieTimeRange, RefusesWhatIsNoTime) {
    // Most of these miss a valid form by one detail: an hour of 25, a minute of 60, a second of
    // 61, 31 February, an hour without minutes, a space at the end. Each is tried as either bound,
    // and the error has to name the option it came from.
    const char* const bad[] = {"tomorrow",      "25:00",      "12:60",
                               "2026-13-01",    "2026-02-31", "2026-12-18X20:30",
                               "2026-12-18T20", "12:30:61",   "2026-12-18T20:30:10+99:00",
                               "12:30 ",        "-1:30"};
    for (const char* text : bad) {
        CMovieTimeRange range;
        std::string error;
        EXPECT_FALSE(range.Parse(text, "", &error)) << text;
        EXPECT_NE(error.find("--from " + std::string(text)), std::string::npos) << error;
        EXPECT_FALSE(range.Parse("", text, &error)) << text;
        EXPECT_NE(error.find("--to"), std::string::npos) << error;
    }
}

TEST_F(MovieTimeRange, BoundsAreInclusive) {
    struct Case {
        const char* from;
        const char* to;
        std::time_t t;
        bool in;
    };
    const std::time_t evening = Local(2026, 12, 18, 20, 30, 10);
    // A bound without seconds means second 0, so an upper bound of 20:30 leaves out 20:30:10. When
    // both are times of day and the first is the later one, the range wraps over midnight: 22:00
    // to 04:00 holds 03:00 but not 20:30:10.
    const Case cases[] = {
        {"", "", evening, true},
        {"2026-12-18T20:30:10", "", evening, true},
        {"2026-12-18T20:30:11", "", evening, false},
        {"", "2026-12-18 20:30:10", evening, true},
        {"", "2026-12-18T20:30", evening, false},
        {"2026-12-18", "2026-12-19", evening, true},  // a date is its midnight
        {"2026-12-19", "", evening, false},
        {"2026-12-18T19:30:10+00:00", "", evening, true},  // a record's own time: 20:30:10 here
        {"2026-12-18T19:30:11+00:00", "", evening, false},
        {"20:30", "20:31", evening, true},  // times of day, on any day
        {"20:31", "", evening, false},
        {"", "20:30:09", evening, false},
        {"22:00", "04:00", Local(2026, 12, 19, 3, 0, 0), true},  // a night, across midnight
        {"22:00", "04:00", evening, false},
        {"06:00", "20:00", Local(2026, 7, 1, 12, 0, 0), true},  // summer time
    };
    for (const Case& c : cases) {
        CMovieTimeRange range;
        std::string error;
        ASSERT_TRUE(range.Parse(c.from, c.to, &error)) << error;
        EXPECT_EQ(range.Contains(c.t), c.in) << c.from << " .. " << c.to;
        EXPECT_EQ(range.Bounded(), *c.from != '\0' || *c.to != '\0');
    }
}

// A camera writes zeros when its clock was never set; that text has the right shape but must be
// refused, as must a dashed date, a date alone and any character after the seconds.
TEST_F(MovieTimeRange, ExifTimesAreLocal) {
    std::time_t t = 0;
    ASSERT_TRUE(ParseExifDateTime("2026:12:18 20:30:10", &t));
    EXPECT_EQ(t, Local(2026, 12, 18, 20, 30, 10));
    for (const char* bad :
         {"", "2026:12:18", "2026-12-18 20:30:10", "0000:00:00 00:00:00", "2026:12:18 20:30:10x"})
        EXPECT_FALSE(ParseExifDateTime(bad, &t)) << bad;
}

}  // namespace
