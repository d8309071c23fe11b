// The sun's times of a local day (the process's time zone, TZ), computed
// with libnova.
#pragma once

#include "platform/Clock.h"
#include "station/CSunTimes.h"

CSunTimes ComputeSunTimes(const platform::LocalDate& date, double latitude, double longitude);

// Local midnight at the start of `date`, and of the day after (a day of 23
// or 25 hours on daylight-saving days).
std::time_t LocalMidnight(const platform::LocalDate& date);
platform::LocalDate NextDate(const platform::LocalDate& date);
platform::LocalDate PreviousDate(const platform::LocalDate& date);
platform::LocalDate LocalDateOf(std::time_t t);
