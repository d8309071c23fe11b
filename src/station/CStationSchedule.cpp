#include "station/CStationSchedule.h"

#include "station/ComputeSunTimes.h"
#include "station/PlanDay.h"

namespace {

bool SameDate(const platform::LocalDate& a, const platform::LocalDate& b) {
    return a.nYear == b.nYear && a.nMonth == b.nMonth && a.nDay == b.nDay;
}

}  // namespace

CStationSchedule::CStationSchedule(const CStationFile& file) : m_file(file) {}

void CStationSchedule::Plan(std::time_t now) {
    const platform::LocalDate date = LocalDateOf(now);
    m_yesterday = PlanDay(m_file, PreviousDate(date));
    m_today = PlanDay(m_file, date);
    m_tomorrow = PlanDay(m_file, NextDate(date));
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

int CStationSchedule::SlotsToday() const {
    int slots = 0;
    for (const CPlannedWindow& window : m_today.windows)
        slots += int((window.tTo - window.tFrom + window.nInterval - 1) / window.nInterval);
    return slots;
}
