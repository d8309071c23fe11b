/*
 * Prints a finished day plan, as text or as JSON, and converts dates to and from their YYYY-MM-DD
 * form. Both printers only read the plan: the sun part depends on bHasSun, and the windows come
 * out in the order the plan holds them. Times are shown in the process's local time zone, and a
 * sun event of 0 becomes "none" in the text and null in the JSON.
 */
#include "station/DayPlanText.h"

#include <cstdio>

#include "station/ComputeSunTimes.h"
#include "timelapse/RecordTime.h"

namespace {

std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string JsonTime(std::time_t t) {
    return t == 0 ? "null" : JsonQuoted(FormatRecordTime(t));
}

// "07:42", with the date when it is another day than the plan's.
std::string LocalTimeText(std::time_t t, const platform::CLocalDate& planDate) {
    // For a plan of 2027-01-04, a window that ends at 24:00 is printed as "00:00 (2027-01-05)",
    // since its end already belongs to the next date.
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M", &local);
    const platform::CLocalDate date = LocalDateOf(t);
    if (date.nYear == planDate.nYear && date.nMonth == planDate.nMonth &&
        date.nDay == planDate.nDay)
        return text;
    return std::string(text) + " (" + FormatDate(date) + ")";
}

std::string SunText(std::time_t t, const platform::CLocalDate& date) {
    return t == 0 ? "none" : LocalTimeText(t, date);
}

}  // namespace

std::string FormatDate(const platform::CLocalDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.nYear, date.nMonth, date.nDay);
    return text;
}

// Writes *date only on success, so a caller's value survives a refused text.
bool ParseDate(const std::string& text, platform::CLocalDate* date) {
    int year = 0, month = 0, day = 0, used = 0;
    // %n stores how many characters were read and is not counted in sscanf's result, hence 3 and
    // not 4. Length and count must both be 10: "2027-1-004" has ten characters, but the fields
    // stop after nine and it is refused.
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10 ||
        year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // February stands at 29 here; the leap test takes that day away in other years.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // So 2028 and 2000 are leap years, while 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month was checked against 1 to 12 above, which keeps this index inside the table.
    if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return false;
    *date = platform::CLocalDate{year, month, day};
    return true;
}

std::string DayPlanText(const CDayPlan& plan) {
    std::string text = "Date: " + FormatDate(plan.date) + "\n";
    if (plan.bHasSun)
        text += "Sun: dawn " + SunText(plan.sun.tDawn, plan.date) + ", sunrise " +
                SunText(plan.sun.tSunrise, plan.date) + ", sunset " +
                SunText(plan.sun.tSunset, plan.date) + ", dusk " +
                SunText(plan.sun.tDusk, plan.date) + "\n";
    if (plan.windows.empty()) text += "No window: the station is idle all day.\n";
    // The number printed is the window's place in the station file as PlanDay counted it, so a
    // window left out of the plan leaves a gap: the list may start with Window 2.
    for (const CPlannedWindow& window : plan.windows) {
        text += "Window " + std::to_string(window.nWindow) + ": " +
                LocalTimeText(window.tFrom, plan.date) + " to " +
                LocalTimeText(window.tTo, plan.date) + ", every " +
                std::to_string(window.nInterval) + " s, profile " +
                (window.strProfile.empty() ? "(the stored settings)" : window.strProfile);
        if (window.bWithoutSun) text += " (no such sun event today: planned at the day's edge)";
        text += "\n";
    }
    return text;
}

// The JSON carries neither the window's number nor its bWithoutSun mark; only the text shows
// those. Without a location "sun" is null as a whole, whereas a single missing event is null
// inside the object.
std::string DayPlanJson(const CDayPlan& plan) {
    std::string json = "{\"date\": " + JsonQuoted(FormatDate(plan.date)) + ", \"sun\": ";
    if (plan.bHasSun)
        json += "{\"dawn\": " + JsonTime(plan.sun.tDawn) +
                ", \"sunrise\": " + JsonTime(plan.sun.tSunrise) +
                ", \"sunset\": " + JsonTime(plan.sun.tSunset) +
                ", \"dusk\": " + JsonTime(plan.sun.tDusk) + "}";
    else
        json += "null";
    json += ", \"windows\": [";
    // Puts the comma before each window but the first, as JSON allows none after the last.
    bool first = true;
    for (const CPlannedWindow& window : plan.windows) {
        if (!first) json += ", ";
        first = false;
        json += "{\"from\": " + JsonTime(window.tFrom) + ", \"to\": " + JsonTime(window.tTo) +
                ", \"interval\": " + std::to_string(window.nInterval) + ", \"profile\": " +
                (window.strProfile.empty() ? "null" : JsonQuoted(window.strProfile)) + "}";
    }
    return json + "]}";
}
