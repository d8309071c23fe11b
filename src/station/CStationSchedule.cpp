#include "station/CStationSchedule.h"

#include <algorithm>

#include "station/ComputeSunTimes.h"
#include "station/PlanDay.h"

namespace {

bool SameDate(const platform::CLocalDate& a, const platform::CLocalDate& b) {
    return a.nYear == b.nYear && a.nMonth == b.nMonth && a.nDay == b.nDay;
}

}  // namespace

CStationSchedule::CStationSchedule(const CStationFile& file) : m_file(file) {}

CDueShot CStationSchedule::Due(int shot, const platform::IClock& clock) {
    const std::time_t now = clock.Now();
    if (shot != m_nAsked) {
        // The count moved: the slot handed out last is the one released (or
        // missed) now, and the next is at least half its interval later.
        const bool first = m_nAsked < 0 || m_next.tDue == 0;
        m_nAsked = shot;
        m_current = m_next;
        std::time_t skipFrom = now;
        m_tAfter = now;
        if (!first) {
            const std::time_t gap = m_current.pWindow ? m_current.pWindow->nInterval / 2 : 0;
            skipFrom = m_current.tDue + 1;
            m_tAfter = std::max(skipFrom, now + gap);
        }
        for (CStationSlot passed = SlotFrom(skipFrom); passed.tDue != 0 && passed.tDue < m_tAfter;
             passed = SlotFrom(passed.tDue + 1))
            if (m_skipped) m_skipped(passed);
    }
    m_next = SlotFrom(m_tAfter);
    if (m_next.tDue == 0) return CDueShot{true, clock.MonotonicSecs() + kNoSlotSecs};
    return CDueShot{true, MonotonicOf(m_next.tDue, clock)};
}

void CStationSchedule::WallClockJumped(std::int64_t, const platform::IClock& clock) {
    // The new day is planned from the new time; the slots the jump passed
    // are gone with the old time, and the next one is at or after now.
    Plan(clock.Now());
    m_tAfter = clock.Now();
    m_next = CStationSlot{};
}

void CStationSchedule::Plan(std::time_t now) {
    const platform::CLocalDate date = LocalDateOf(now);
    m_yesterday = PlanDay(m_file, PreviousDate(date));
    m_today = PlanDay(m_file, date);
    m_tomorrow = PlanDay(m_file, NextDate(date));
    // The windows the slots pointed at are gone with the old plan.
    m_current.pWindow = nullptr;
    m_next.pWindow = nullptr;
}

bool CStationSchedule::PlanIfNewDay(std::time_t now) {
    if (SameDate(LocalDateOf(now), m_today.date)) return false;
    Plan(now);
    return true;
}

const CPlannedWindow* CStationSchedule::WindowAt(std::time_t t) const {
    const CPlannedWindow* found = nullptr;
    for (const CDayPlan* plan : {&m_yesterday, &m_today, &m_tomorrow})
        for (const CPlannedWindow& window : plan->windows)
            if (window.Contains(t) && (!found || window.nWindow < found->nWindow)) found = &window;
    return found;
}

CStationSlot CStationSchedule::SlotFrom(std::time_t after) const {
    CStationSlot best;
    for (const CDayPlan* plan : {&m_yesterday, &m_today, &m_tomorrow}) {
        for (const CPlannedWindow& window : plan->windows) {
            std::time_t from = std::max(after, window.tFrom);
            while (from < window.tTo) {
                const std::time_t steps =
                    (from - window.tFrom + window.nInterval - 1) / window.nInterval;
                const std::time_t slot = window.tFrom + steps * window.nInterval;
                if (slot >= window.tTo) break;
                const CPlannedWindow* owner = WindowAt(slot);
                if (owner == &window) {
                    if (best.tDue == 0 || slot < best.tDue) best = {slot, &window};
                    break;
                }
                // A window first in the file has this time: go on after it.
                from = owner->tTo;
            }
        }
    }
    return best;
}

const CStationProfile* CStationSchedule::ProfileOf(const CPlannedWindow* window) const {
    if (!window || window->strProfile.empty()) return nullptr;
    const auto found = m_file.profiles.find(window->strProfile);
    return found == m_file.profiles.end() ? nullptr : &found->second;
}

int CStationSchedule::ShortestInterval() const {
    int shortest = 0;
    for (const CStationWindow& window : m_file.windows)
        if (shortest == 0 || window.nInterval < shortest) shortest = window.nInterval;
    return shortest;
}

int CStationSchedule::SlotsToday() const {
    int slots = 0;
    for (const CPlannedWindow& window : m_today.windows)
        slots += int((window.tTo - window.tFrom + window.nInterval - 1) / window.nInterval);
    return slots;
}
