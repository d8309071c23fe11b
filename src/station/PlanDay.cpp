/*
 * Turns the windows of a station file into real times for one date, then answers which window
 * holds at a moment and when the next begins. PlanDay resolves each bound through a CBoundResolver
 * for the day and, for a window that runs past midnight, one for the day after. The two lookups
 * work on neighbouring plans because a window can reach into the next date.
 */
#include "station/PlanDay.h"

#include "station/ComputeSunTimes.h"

namespace {

struct CResolved {
    std::time_t t = 0;
    bool bWithoutSun = false;
};

// Fills in the clock fields instead of adding seconds to midnight, so 462 minutes is 07:42 by the
// wall clock on a day of 23 or 25 hours too.
std::time_t ClockTime(const platform::CLocalDate& date, int minutes) {
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay;
    local.tm_hour = minutes / 60;
    local.tm_min = minutes % 60;
    // mktime settles the daylight-saving side; 24:00 is the next midnight.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Stands in for an event that does not happen. With the sun up all day, sunrise becomes the day's
// start and sunset its end, so the window spans the day. With it down all day they become end and
// start, and PlanDay drops the reversed window.
CResolved SunEvent(std::time_t event, bool rising, bool upAtStart, bool upAtEnd, std::time_t start,
                   std::time_t end) {
    if (event != 0) return {event, false};
    if (rising) return {upAtStart ? start : end, true};
    return {upAtEnd ? end : start, true};
}

class CBoundResolver {
public:
    CBoundResolver(const CStationFile& file, const platform::CLocalDate& date)
        : m_date(date), m_tStart(LocalMidnight(date)), m_tEnd(LocalMidnight(NextDate(date))) {
        if (file.bHasLocation) m_sun = ComputeSunTimes(date, file.dLatitude, file.dLongitude);
    }
    const CSunTimes& Sun() const { return m_sun; }

    CResolved Resolve(const CWindowBound& bound) const {
        using Kind = CWindowBound::Kind;
        CResolved at;
        switch (bound.kind) {
            case Kind::kClock:
                return {ClockTime(m_date, bound.nMinutes), false};
            case Kind::kDawn:
                at = SunEvent(m_sun.tDawn, true, m_sun.bCivilLightAtStart, m_sun.bCivilLightAtEnd,
                              m_tStart, m_tEnd);
                break;
            case Kind::kSunrise:
                at = SunEvent(m_sun.tSunrise, true, m_sun.bUpAtStart, m_sun.bUpAtEnd, m_tStart,
                              m_tEnd);
                break;
            case Kind::kSunset:
                at = SunEvent(m_sun.tSunset, false, m_sun.bUpAtStart, m_sun.bUpAtEnd, m_tStart,
                              m_tEnd);
                break;
            case Kind::kDusk:
                at = SunEvent(m_sun.tDusk, false, m_sun.bCivilLightAtStart, m_sun.bCivilLightAtEnd,
                              m_tStart, m_tEnd);
                break;
        }
        at.t += std::time_t(bound.nMinutes) * 60;
        return at;
    }

private:
    platform::CLocalDate m_date;
    std::time_t m_tStart;
    std::time_t m_tEnd;
    CSunTimes m_sun;
};

}  // namespace

CDayPlan PlanDay(const CStationFile& file, const platform::CLocalDate& date) {
    CDayPlan plan;
    plan.date = date;
    plan.bHasSun = file.bHasLocation;
    const CBoundResolver today(file, date);
    const CBoundResolver tomorrow(file, NextDate(date));
    plan.sun = today.Sun();
    // Counts windows in file order, skipped ones included, so a number means the same window every
    // day.
    int number = 0;
    for (const CStationWindow& window : file.windows) {
        ++number;
        const CResolved from = today.Resolve(window.from);
        CResolved to = today.Resolve(window.to);
        if (to.t <= from.t && !from.bWithoutSun && !to.bWithoutSun)
            to = tomorrow.Resolve(window.to);
        const bool withoutSun = from.bWithoutSun || to.bWithoutSun;
        if (to.t <= from.t || (withoutSun && window.bSkipWithoutSun)) continue;
        plan.windows.push_back(
            CPlannedWindow{from.t, to.t, window.nInterval, window.strProfile, number, withoutSun});
    }
    return plan;
}

// Yesterday's plan is needed for a window still running after midnight. The lowest number wins; on
// a tie yesterday's is kept, as it is looked at first. The result points into one of the plans,
// which must outlive it, and is nullptr when no window contains t.
const CPlannedWindow* WindowAt(const CDayPlan& yesterday, const CDayPlan& today, std::time_t t) {
    const CPlannedWindow* found = nullptr;
    for (const CDayPlan* plan : {&yesterday, &today})
        for (const CPlannedWindow& window : plan->windows)
            if (window.Contains(t) && (!found || window.nWindow < found->nWindow)) found = &window;
    return found;
}

// Only starts strictly after t count, so a window that begins exactly at t is passed over; 0 means
// neither plan has a later start.
std::time_t NextWindowStart(const CDayPlan& today, const CDayPlan& tomorrow, std::time_t t) {
    std::time_t next = 0;
    for (const CDayPlan* plan : {&today, &tomorrow})
        for (const CPlannedWindow& window : plan->windows)
            if (window.tFrom > t && (next == 0 || window.tFrom < next)) next = window.tFrom;
    return next;
}
