// When the station's shots are due: the slots of the day plan's windows
// (a window's shots at its start and every interval after, up to its end;
// where windows overlap, the first in the file's order has the time). The
// plan is made for the wall clock's date and made again when the date
// changes or the wall clock jumps, so a slot is always a time of the day on
// the wall clock as it reads now.
#pragma once

#include <ctime>
#include <memory>

#include "station/CDayPlan.h"
#include "station/CStationFile.h"

struct CStationSlot {
    std::time_t tDue = 0;  // wall clock; 0: no slot in the plans made
    const CPlannedWindow* pWindow = nullptr;
};

class CStationSchedule {
public:
    explicit CStationSchedule(const CStationFile& file);

    // Plans the day of `now` (with the day before, whose windows may reach
    // past midnight, and the day after).
    void Plan(std::time_t now);
    // Plans again when `now` falls on another date than the plan's.
    bool PlanIfNewDay(std::time_t now);
    const CDayPlan& Today() const { return m_today; }
    const CDayPlan& Tomorrow() const { return m_tomorrow; }

    // The first slot at or after `after`.
    CStationSlot SlotFrom(std::time_t after) const;
    // The window in force at `t`; null outside every window.
    const CPlannedWindow* WindowAt(std::time_t t) const;
    // The profile a window shoots with; null: the stored settings.
    const CStationProfile* ProfileOf(const CPlannedWindow* window) const;
    // How many slots the plan of today holds from its windows (for the
    // status's days-left estimate).
    int SlotsToday() const;

private:
    const CStationFile& m_file;
    CDayPlan m_yesterday;
    CDayPlan m_today;
    CDayPlan m_tomorrow;
};
