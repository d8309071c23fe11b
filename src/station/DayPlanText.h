// The day plan as `station check` prints it: lines for a person, or the
// JSON object {"date", "sun": {"dawn", "sunrise", "sunset", "dusk"},
// "windows": [{"from", "to", "interval", "profile"}]} with times in ISO 8601
// local time with their offset and null for a sun event that does not
// happen that day.
#pragma once

#include <string>

#include "station/CDayPlan.h"

std::string FormatDate(const platform::CLocalDate& date);
// "2027-01-04" to a date; false for anything else, or a day no month has.
bool ParseDate(const std::string& text, platform::CLocalDate* date);

std::string DayPlanText(const CDayPlan& plan);
std::string DayPlanJson(const CDayPlan& plan);
