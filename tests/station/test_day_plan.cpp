// The day plan: the sun's times from libnova against almanac times, windows
// by the clock and by the sun, across midnight, on daylight-saving days and
// on polar days and nights, each in the time zone of its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/PlanDay.h"
#include "station/ReadStationFile.h"
#include "support/CTimeZone.h"

namespace {

// The local clock time of `t` in minutes after midnight.
int LocalMinutes(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

CStationFile FileOf(const std::string& text) {
    CStationFile file;
    std::string error;
    EXPECT_TRUE(ReadStationText("folder = \"/tmp/s\"\n" + text, "/tmp/t.toml", &file, &error))
        << error;
    return file;
}

std::string Location(double latitude, double longitude) {
    return "[location]\nlatitude = " + std::to_string(latitude) +
           "\nlongitude = " + std::to_string(longitude) + "\n";
}

std::string Window(const char* from, const char* to, const char* extra = "") {
    return std::string("[[window]]\nfrom = \"") + from + "\"\nto = \"" + to + "\"\n" + extra;
}

// Sunrise and sunset of almanacs (to the minute, local time), for places
// east and west of Greenwich, north and south, and one whose local day
// spans two universal days.
TEST(DayPlan, SunTimesAgreeWithTheAlmanacs) {
    struct Case {
        const char* tz;
        double latitude, longitude;
        platform::CLocalDate date;
        int sunrise, sunset;  // local minutes
    } cases[] = {
        {"Europe/Berlin", 52.52, 13.405, {2027, 1, 4}, 8 * 60 + 16, 16 * 60 + 5},
        {"Europe/Berlin", 52.52, 13.405, {2027, 6, 21}, 4 * 60 + 43, 21 * 60 + 33},
        {"America/New_York", 40.71, -74.01, {2027, 1, 4}, 7 * 60 + 20, 16 * 60 + 41},
        {"Australia/Sydney", -33.87, 151.21, {2027, 1, 4}, 5 * 60 + 48, 20 * 60 + 9},
        {"Pacific/Honolulu", 21.31, -157.86, {2027, 1, 4}, 7 * 60 + 11, 18 * 60 + 4},
    };
    for (const Case& c : cases) {
        CTimeZone zone(c.tz);
        const CSunTimes sun = ComputeSunTimes(c.date, c.latitude, c.longitude);
        ASSERT_NE(sun.tSunrise, 0) << c.tz;
        ASSERT_NE(sun.tSunset, 0) << c.tz;
        EXPECT_NEAR(LocalMinutes(sun.tSunrise), c.sunrise, 3) << c.tz;
        EXPECT_NEAR(LocalMinutes(sun.tSunset), c.sunset, 3) << c.tz;
        // Civil twilight is some half hour around them, and all four fall
        // on the day asked for.
        EXPECT_GT(sun.tSunrise - sun.tDawn, 20 * 60) << c.tz;
        EXPECT_LT(sun.tSunrise - sun.tDawn, 60 * 60) << c.tz;
        EXPECT_GT(sun.tDusk - sun.tSunset, 20 * 60) << c.tz;
        for (std::time_t t : {sun.tDawn, sun.tSunrise, sun.tSunset, sun.tDusk}) {
            const platform::CLocalDate date = LocalDateOf(t);
            EXPECT_EQ(FormatDate(date), FormatDate(c.date)) << c.tz;
        }
    }
}

TEST(DayPlan, WindowsFollowTheSunWithTheirOffsets) {
    CTimeZone zone("Europe/Berlin");
    const CStationFile file = FileOf(Location(52.52, 13.405) +
                                     Window("sunrise-30min", "sunset+1h") + Window("dawn", "dusk"));
    const CDayPlan plan = PlanDay(file, {2027, 1, 4});
    ASSERT_EQ(plan.windows.size(), 2u);
    EXPECT_EQ(plan.windows[0].tFrom, plan.sun.tSunrise - 30 * 60);
    EXPECT_EQ(plan.windows[0].tTo, plan.sun.tSunset + 60 * 60);
    EXPECT_EQ(plan.windows[1].tFrom, plan.sun.tDawn);
    EXPECT_EQ(plan.windows[1].tTo, plan.sun.tDusk);
    EXPECT_FALSE(plan.windows[0].bWithoutSun);
}

TEST(DayPlan, AWindowWhoseEndComesFirstCrossesMidnight) {
    CTimeZone zone("Europe/Berlin");
    const CStationFile file = FileOf(Location(52.52, 13.405) + Window("22:00", "02:00") +
                                     Window("sunset", "sunrise") + Window("09:00", "24:00"));
    const CDayPlan today = PlanDay(file, {2027, 1, 4});
    const CDayPlan tomorrow = PlanDay(file, {2027, 1, 5});
    ASSERT_EQ(today.windows.size(), 3u);
    EXPECT_EQ(today.windows[0].tFrom, LocalTime(2027, 1, 4, 22, 0));
    EXPECT_EQ(today.windows[0].tTo, LocalTime(2027, 1, 5, 2, 0));
    EXPECT_EQ(today.windows[1].tFrom, today.sun.tSunset);
    EXPECT_EQ(today.windows[1].tTo, tomorrow.sun.tSunrise);
    EXPECT_EQ(today.windows[2].tTo, LocalTime(2027, 1, 5, 0, 0));
    // At 01:00 on the 5th yesterday's night window is the one in force;
    // the first in the file wins where windows overlap.
    const CPlannedWindow* at = WindowAt(today, tomorrow, LocalTime(2027, 1, 5, 1, 0));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->nWindow, 1);
    EXPECT_EQ(WindowAt(today, tomorrow, LocalTime(2027, 1, 5, 10, 0))->nWindow, 3);
    // Between the night's end and 09:00 nothing, till the next window.
    const std::time_t dawnGap = tomorrow.sun.tSunrise + 60;
    EXPECT_EQ(WindowAt(today, tomorrow, dawnGap), nullptr);
    EXPECT_EQ(NextWindowStart(tomorrow, PlanDay(file, {2027, 1, 6}), dawnGap),
              LocalTime(2027, 1, 5, 9, 0));
}

// Clock times are times on the local clock: the spring day has 23 hours and
// the autumn day 25, and a window from 07:00 to 19:00 is 12 hours on both.
TEST(DayPlan, DaylightSavingDaysArePlannedInLocalTime) {
    CTimeZone zone("Europe/Berlin");
    const CStationFile file =
        FileOf(Window("07:00", "19:00") + Window("01:00", "04:00") + Window("02:30", "03:15"));
    struct Case {
        platform::CLocalDate date;
        std::time_t nightLength;  // 01:00 to 04:00
        std::time_t dayLength;
    } cases[] = {
        {{2027, 3, 28}, 2 * 3600, 23 * 3600},
        {{2027, 10, 31}, 4 * 3600, 25 * 3600},
        {{2027, 6, 1}, 3 * 3600, 24 * 3600},
    };
    for (const Case& c : cases) {
        const CDayPlan plan = PlanDay(file, c.date);
        ASSERT_GE(plan.windows.size(), 2u);
        EXPECT_EQ(LocalMinutes(plan.windows[0].tFrom), 7 * 60);
        EXPECT_EQ(plan.windows[0].tTo - plan.windows[0].tFrom, 12 * 3600);
        EXPECT_EQ(plan.windows[1].tTo - plan.windows[1].tFrom, c.nightLength) << FormatDate(c.date);
        EXPECT_EQ(LocalMidnight(NextDate(c.date)) - LocalMidnight(c.date), c.dayLength);
    }
    // 02:30 does not happen on the spring day: it is 03:30, after 03:15, so
    // the window is planned across midnight is not: it would be reversed
    // by the change alone. It runs to the next day's 03:15 instead.
    const CDayPlan spring = PlanDay(file, {2027, 3, 28});
    ASSERT_EQ(spring.windows.size(), 3u);
    EXPECT_EQ(LocalMinutes(spring.windows[2].tFrom), 3 * 60 + 30);
}

// Longyearbyen, 78 degrees north: the sun stays up all of 21 June and down
// all of 21 December.
TEST(DayPlan, PolarDaysAndNightsFollowTheDocumentedDefault) {
    CTimeZone zone("Arctic/Longyearbyen");
    const std::string place = Location(78.22, 15.65);
    const CStationFile file =
        FileOf(place + Window("sunrise", "sunset") + Window("sunset", "sunrise") +
               Window("sunrise", "sunset", "polar = \"skip\"\n") + Window("dawn", "dusk"));
    const CDayPlan summer = PlanDay(file, {2027, 6, 21});
    EXPECT_EQ(summer.sun.tSunrise, 0);
    EXPECT_EQ(summer.sun.tSunset, 0);
    EXPECT_TRUE(summer.sun.bUpAtStart);
    // The day window covers the whole day, the night window is empty, the
    // skipping one is left out; civil light lasts all day too.
    ASSERT_EQ(summer.windows.size(), 2u);
    EXPECT_EQ(summer.windows[0].nWindow, 1);
    EXPECT_EQ(summer.windows[0].tFrom, LocalMidnight({2027, 6, 21}));
    EXPECT_EQ(summer.windows[0].tTo, LocalMidnight({2027, 6, 22}));
    EXPECT_TRUE(summer.windows[0].bWithoutSun);
    EXPECT_EQ(summer.windows[1].nWindow, 4);

    const CDayPlan winter = PlanDay(file, {2027, 12, 21});
    EXPECT_FALSE(winter.sun.bUpAtStart);
    ASSERT_EQ(winter.windows.size(), 1u);
    EXPECT_EQ(winter.windows[0].nWindow, 2);
    EXPECT_EQ(winter.windows[0].tFrom, LocalMidnight({2027, 12, 21}));
    EXPECT_EQ(winter.windows[0].tTo, LocalMidnight({2027, 12, 22}));
    EXPECT_EQ(DayPlanJson(winter),
              "{\"date\": \"2027-12-21\", \"sun\": {\"dawn\": null, \"sunrise\": null, "
              "\"sunset\": null, \"dusk\": null}, \"windows\": [{\"from\": "
              "\"2027-12-21T00:00:00+01:00\", \"to\": \"2027-12-22T00:00:00+01:00\", "
              "\"interval\": 60, \"profile\": null}]}");
}

TEST(DayPlan, DatesAreCheckedAndStepped) {
    CTimeZone zone("Europe/Berlin");
    platform::CLocalDate date{};
    EXPECT_TRUE(ParseDate("2028-02-29", &date));
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-4", "04.01.2027", "2027-01-04x",
                            "2027-04-31", "", "1969-12-31"})
        EXPECT_FALSE(ParseDate(bad, &date)) << bad;
    EXPECT_EQ(FormatDate(NextDate({2027, 12, 31})), "2028-01-01");
    EXPECT_EQ(FormatDate(PreviousDate({2027, 3, 1})), "2027-02-28");
    EXPECT_EQ(FormatDate(NextDate({2027, 3, 28})), "2027-03-29");
}

}  // namespace
