/*
 * Checks day and picture names character by character before their text is used, and turns times
 * into local day texts. DayBefore relies on its argument having passed IsDayText, since it cuts
 * and converts fixed positions without checking.
 */
#include "web/WebNames.h"

#include <cctype>
#include <cstdio>

namespace {

// The caller must have made sure that from + count lies within the text.
bool AllDigits(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool IsDayText(const std::string& text) {
    // The length comes first: it makes the fixed positions below valid to index.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // With digits proven, std::stoi cannot throw or accept a sign or a space.
    if (!AllDigits(text, 0, 4) || !AllDigits(text, 5, 2) || !AllDigits(text, 8, 2)) return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // The month is tested before DaysInMonth, which uses it as an index into its table.
    return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsPictureName(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    if (!std::isalnum(static_cast<unsigned char>(text[0]))) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x7f || !(std::isalnum(byte) || c == '_' || c == '-' || c == '.')) return false;
    }
    // Single dots pass, so "a.b.jpg" is a name while "a..jpg" is not.
    return text.find("..") == std::string::npos;
}

std::string LocalDayText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string DayBefore(const std::string& day) {
    std::tm noon{};
    noon.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    noon.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    // May become 0, which mktime carries into the month before: "2024-03-01" gives 0 March, which
    // is 29 February. 1 January likewise goes back to 31 December.
    noon.tm_mday = std::stoi(day.substr(8, 2)) - 1;
    noon.tm_hour = 12;  // noon: a daylight-saving change never moves it to another day
    noon.tm_isdst = -1;
    return LocalDayText(std::mktime(&noon));
}
