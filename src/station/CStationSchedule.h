// When the station's shots are due, for the time-lapse engine: the slots of
// the day plan's windows (a window's shots at its start and every interval
// after, up to its end; where windows overlap, the first in the file's
// order has the time). The plan is made for the wall clock's date, again
// when the date changes (PlanIfNewDay) and when the wall clock jumps, so a
// slot is always a time of the day on the wall clock as it reads now; the
// engine is handed it as a monotonic second.
//
// The next shot is never due sooner than half its interval after the one
// before was handed out, so no shots are fired back to back; slots that
// pass meanwhile (a shot that took too long, a jump forward) are told to
// the `skipped` callback, which records them as missed.
#pragma once

#include <ctime>
#include <functional>

#include "station/CDayPlan.h"
#include "station/CStationFile.h"
#include "timelapse/IShotSchedule.h"

struct CStationSlot {
    std::time_t tDue = 0;  // wall clock; 0: no slot in the plans made
    const CPlannedWindow* pWindow = nullptr;
};

class CStationSchedule : public IShotSchedule {
public:
    using SkippedFn = std::function<void(const CStationSlot& slot)>;

    explicit CStationSchedule(const CStationFile& file);
    void SetSkipped(SkippedFn skipped) { m_skipped = std::move(skipped); }

    // Plans the day of `now` (with the day before, whose windows may reach
    // past midnight, and the day after).
    void Plan(std::time_t now);
    // Plans again when `now` falls on another date than the plan's.
    bool PlanIfNewDay(std::time_t now);
    const CDayPlan& Today() const { return m_today; }

    // IShotSchedule: open-ended.
    CDueShot Due(int shot, const platform::IClock& clock) override;
    int ShotsLeft(int) const override { return kOpenEnded; }
    void WallClockJumped(std::int64_t jumpSecs, const platform::IClock& clock) override;

    // The slot of the shot the engine releases now (handed out before the
    // next one), and the next one.
    const CStationSlot& Current() const { return m_current; }
    const CStationSlot& Next() const { return m_next; }

    // The first slot at or after `after`.
    CStationSlot SlotFrom(std::time_t after) const;
    // The window in force at `t`; null outside every window.
    const CPlannedWindow* WindowAt(std::time_t t) const;
    // The profile a window shoots with; null: the stored settings.
    const CStationProfile* ProfileOf(const CPlannedWindow* window) const;
    // The slots today's plan holds (for the status's days-left estimate).
    int SlotsToday() const;
    // The shortest interval of the file's windows: the longest back-off.
    int ShortestInterval() const;

    // With no slot in the three days planned, the engine is handed this far
    // a due time; a new day's plan asks again.
    static constexpr std::int64_t kNoSlotSecs = 400LL * 86400;

private:
    const CStationFile& m_file;
    SkippedFn m_skipped;
    CDayPlan m_yesterday;
    CDayPlan m_today;
    CDayPlan m_tomorrow;
    int m_nAsked = -1;         // the shot whose slot is m_next
    std::time_t m_tAfter = 0;  // m_next is the first slot from here
    CStationSlot m_current;
    CStationSlot m_next;
};
