// The sun's times of a local day (the process's time zone, TZ), computed
// with libnova.
#pragma once

#include "platform/Clock.h"
#include "station/CSunTimes.h"

CSunTimes ComputeSunTimes(const platform::CLocalDate& date, double latitude, double longitude);

// Local midnight at the start of `date`, and of the day after (a day of 23
// or 25 hours on daylight-saving days).
std::time_t LocalMidnight(const platform::CLocalDate& date);
platform::CLocalDate NextDate(const platform::CLocalDate& date);
platform::CLocalDate PreviousDate(const platform::CLocalDate& date);
platform::CLocalDate LocalDateOf(std::time_t t);
