// Times in a sequence record: local time with its offset from UTC
// ("2026-12-18T20:05:01+01:00"), so a person reads the clock on the wall and
// a resumed sequence reads back the exact second, whatever the time zone is
// by then.
#pragma once

#include <ctime>
#include <string>

std::string FormatRecordTime(std::time_t t);
// False for anything that is not such a time (an empty field included).
bool ParseRecordTime(const std::string& text, std::time_t* t);
