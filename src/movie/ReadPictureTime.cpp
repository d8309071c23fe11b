/*
 * Dates a picture from the Exif text in its JPEG and falls back to the file's modification time.
 * ReadPictureTime hands the text to ParseExifDateTime, which checks shape and ranges and leaves
 * the calendar to MakeLocalTime.
 */
#include "movie/ReadPictureTime.h"

#include <sys/stat.h>

#include <cstdio>

#include "imaging/CExifAttributes.h"

bool MakeLocalTime(int year, int month, int day, int hour, int minute, int second, std::time_t* t) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Negative lets mktime work out whether daylight saving applied on that date.
    local.tm_isdst = -1;
    const std::tm asked = local;
    *t = std::mktime(&local);
    // mktime moves 31 February on to March: such a date is no date.
    return *t != std::time_t(-1) && local.tm_mday == asked.tm_mday && local.tm_mon == asked.tm_mon;
}

bool ParseExifDateTime(const std::string& text, std::time_t* t) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // %n stores the characters consumed, so one-digit fields are refused: "2026:2:18 20:30:11"
    // fills all six numbers but stops at 18, not 19. The size test refuses trailing text.
    if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &used) != 6 ||
        used != 19 || text.size() != 19)
        return false;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return false;
    return MakeLocalTime(year, month, day, hour, minute, second, t);
}

bool ReadPictureTime(const std::string& path, const std::vector<uint8_t>& jpeg,
                     std::time_t* taken) {
    // CExifAttributes is given a 32-bit size, so a larger buffer would be cut by the cast.
    if (!jpeg.empty() && jpeg.size() <= UINT32_MAX) {
        try {
            const CExifAttributes exif(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
            if (ParseExifDateTime(exif.GetDateTime(), taken)) return true;
        } catch (const ExifException&) {
            // A damaged Exif block says nothing; the file's time still does.
        }
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    *taken = status.st_mtime;
    return true;
}
