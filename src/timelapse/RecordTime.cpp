/*
 * Converts between a time_t and local clock text that carries its UTC offset, so parsing needs no
 * knowledge of the current time zone.
 */
#include "timelapse/RecordTime.h"

#include <cstdio>
#include <cstdlib>

std::string FormatRecordTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed on its own, so the division works on the magnitude: -12600 secs gives
    // 210 minutes, printed as -03:30.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

bool ParseRecordTime(const std::string& text, std::time_t* t) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int offsetHours = 0, offsetMinutes = 0;
    char sign = 0;
    int used = 0;
    // %n is not counted among the 9 conversions; comparing its value with the length rejects
    // trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &year, &month, &day, &hour,
                    &minute, &second, &sign, &offsetHours, &offsetMinutes, &used) != 9 ||
        size_t(used) != text.size() || (sign != '+' && sign != '-'))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
        offsetHours > 14 || offsetMinutes > 59)
        return false;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // 20:05:01+01:00 is first read as if it were UTC, then loses 3600 secs, giving 19:05:01 UTC.
    const long offset = (offsetHours * 60L + offsetMinutes) * 60L;
    *t = timegm(&utc) - (sign == '-' ? -offset : offset);
    return true;
}
