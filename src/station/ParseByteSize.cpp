/*
 * Reads a number with strtod and picks the unit, in either case, from what follows it.
 */
#include "station/ParseByteSize.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

bool ParseByteSize(const std::string& text, long long* bytes) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    // strtod also accepts "inf" and "nan", which isfinite refuses.
    if (end == start || !std::isfinite(number) || number < 0) return false;
    while (*end == ' ') ++end;
    double unit = 1;
    if (strcasecmp(end, "KB") == 0)
        unit = 1024.0;
    else if (strcasecmp(end, "MB") == 0)
        unit = 1024.0 * 1024;
    else if (strcasecmp(end, "GB") == 0)
        unit = 1024.0 * 1024 * 1024;
    else if (*end != '\0' && strcasecmp(end, "B") != 0)
        return false;
    // "1.5GB" gives 1.5 * 1073741824 = 1610612736; the cast cuts any fraction of a byte.
    const double value = number * unit;
    // Beyond any disk, and beyond what a long long holds.
    if (value > 9.0e18) return false;
    *bytes = static_cast<long long>(value);
    return true;
}
