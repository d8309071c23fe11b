#include "station/ComputeSunTimes.h"

#include <libnova/julian_day.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <cmath>

namespace {

// The horizons: the sun's upper edge at the horizon with refraction, as
// libnova's own sunrise uses, and civil twilight's 6 degrees below.
constexpr double kSunriseHorizon = LN_SOLAR_STANDART_HORIZON;
constexpr double kCivilHorizon = LN_SOLAR_CIVIL_HORIZON;

constexpr double kUnixEpochJd = 2440587.5;

std::time_t TimeOfJd(double jd) {
    return std::time_t(std::llround((jd - kUnixEpochJd) * 86400.0));
}

double JdOfTime(std::time_t t) {
    return kUnixEpochJd + double(t) / 86400.0;
}

struct CEvents {
    std::time_t tRise = 0;
    std::time_t tSet = 0;
    bool bUpAtStart = false;
    bool bUpAtEnd = false;
};

bool SunAbove(std::time_t t, ln_lnlat_posn observer, double horizon) {
    ln_equ_posn equ{};
    ln_hrz_posn hrz{};
    ln_get_solar_equ_coords(JdOfTime(t), &equ);
    ln_get_hrz_from_equ(&equ, &observer, JdOfTime(t), &hrz);
    return hrz.alt > horizon;
}

// libnova gives the events of the universal day a Julian day falls in; the
// local day can reach into the days before and after it, so all three are
// asked and the events inside the local day kept.
CEvents EventsOfLocalDay(std::time_t start, std::time_t end, ln_lnlat_posn observer,
                         double horizon) {
    CEvents events;
    for (int day = -1; day <= 1; ++day) {
        ln_rst_time rst{};
        const double jd = std::floor(JdOfTime(start) - 0.5) + 0.5 + day;
        // 1: above the horizon all that day, -1: below it all day.
        if (ln_get_solar_rst_horizon(jd, &observer, horizon, &rst) != 0) continue;
        const std::time_t rise = TimeOfJd(rst.rise), set = TimeOfJd(rst.set);
        if (rise >= start && rise < end && events.tRise == 0) events.tRise = rise;
        if (set >= start && set < end && events.tSet == 0) events.tSet = set;
    }
    events.bUpAtStart = SunAbove(start, observer, horizon);
    events.bUpAtEnd = SunAbove(end, observer, horizon);
    return events;
}

}  // namespace

std::time_t LocalMidnight(const platform::CLocalDate& date) {
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

platform::CLocalDate LocalDateOf(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return platform::CLocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

platform::CLocalDate NextDate(const platform::CLocalDate& date) {
    // Noon of the day after never falls in a daylight-saving gap.
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay + 1;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return LocalDateOf(std::mktime(&local));
}

platform::CLocalDate PreviousDate(const platform::CLocalDate& date) {
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay - 1;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return LocalDateOf(std::mktime(&local));
}

CSunTimes ComputeSunTimes(const platform::CLocalDate& date, double latitude, double longitude) {
    // libnova's longitudes are positive to the east, as the station file's.
    ln_lnlat_posn observer{longitude, latitude};
    const std::time_t start = LocalMidnight(date);
    const std::time_t end = LocalMidnight(NextDate(date));
    const CEvents sun = EventsOfLocalDay(start, end, observer, kSunriseHorizon);
    const CEvents civil = EventsOfLocalDay(start, end, observer, kCivilHorizon);
    CSunTimes times;
    times.tSunrise = sun.tRise;
    times.tSunset = sun.tSet;
    times.tDawn = civil.tRise;
    times.tDusk = civil.tSet;
    times.bUpAtStart = sun.bUpAtStart;
    times.bUpAtEnd = sun.bUpAtEnd;
    times.bCivilLightAtStart = civil.bUpAtStart;
    times.bCivilLightAtEnd = civil.bUpAtEnd;
    return times;
}
