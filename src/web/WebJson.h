// The pieces of the API's JSON: strings, times (ISO 8601 with the offset, or
// null), numbers written the same whatever the locale.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// `text` as a JSON string with its quotes; control characters, quote,
// backslash, '<' and '>' escaped (so a text can never close a script block).
std::string JsonQuote(const std::string& text);
std::string JsonTime(std::time_t t);   // null for 0
std::string JsonNumber(double value);  // null for a value that is not finite
std::string JsonStringArray(const std::vector<std::string>& texts);
