// The day plan of a station file for a local date, in the process's time
// zone. Clock times are local times, so on a daylight-saving day "07:00" is
// 07:00 on the clock on the wall; a time the change skips (02:30 in spring)
// is the time it becomes (03:30), and a time that comes twice (02:30 in
// autumn) is the first of them.
//
// On a day when the sun does not rise or set (polar day or night), an event
// that does not happen is planned at the edge of the day: a rising event
// (dawn, sunrise) at 00:00 when the sun is already up then and at 24:00
// when it stays down, a setting event (sunset, dusk) at 24:00 when the sun
// is still up then and at 00:00 when it was down. So a window from sunrise
// to sunset covers the whole of a polar day and none of a polar night, and
// one from sunset to sunrise the other way round. A window with polar =
// "skip" is left out on such days instead. A window whose end comes before
// its start crosses midnight, unless that order only comes from such an
// edge: then it is empty that day and left out.
#pragma once

#include "station/CDayPlan.h"
#include "station/CStationFile.h"

CDayPlan PlanDay(const CStationFile& file, const platform::CLocalDate& date);

// The window in force at `t` among those of the day before and the day of
// `t` (a window of yesterday can reach past midnight): the first in the
// file's order; null outside every window.
const CPlannedWindow* WindowAt(const CDayPlan& yesterday, const CDayPlan& today, std::time_t t);
// When the next window starts after `t`, within the two plans; 0 if none.
std::time_t NextWindowStart(const CDayPlan& today, const CDayPlan& tomorrow, std::time_t t);
