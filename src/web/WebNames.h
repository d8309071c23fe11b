// What a request may name: a day of the records and a picture file of it.
// Anything else is refused before the station is asked.
#pragma once

#include <ctime>
#include <string>

// "YYYY-MM-DD" of a real calendar date.
bool IsDayText(const std::string& text);
// A file name as the station writes them: letters, digits, '_', '-' and
// '.', starting with a letter or digit, no "..", at most 64 characters.
bool IsPictureName(const std::string& text);
// The local date of `t` as "YYYY-MM-DD".
std::string LocalDayText(std::time_t t);
// The day before `day` (a valid day text).
std::string DayBefore(const std::string& day);
