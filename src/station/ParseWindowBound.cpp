/*
 * Turns the text of a window's end into a CWindowBound. A clock time is tried first, then a sun
 * event's name with an optional signed offset. nMinutes holds minutes since midnight for a clock
 * time and the signed offset for a sun event, so it has to be read together with kind.
 */
#include "station/ParseWindowBound.h"

#include <cctype>
#include <cstring>

namespace {

struct SunName {
    const char* pszName;
    CWindowBound::Kind kind;
};
const SunName kSunNames[] = {
    {"dawn", CWindowBound::Kind::kDawn},
    {"sunrise", CWindowBound::Kind::kSunrise},
    {"sunset", CWindowBound::Kind::kSunset},
    {"dusk", CWindowBound::Kind::kDusk},
};

// The longest offset: a window moves at most half a day from its event.
constexpr int kMaxOffsetMinutes = 12 * 60;

void SkipBlanks(const char*& p) {
    while (*p == ' ') ++p;
}

// Moves p past the digits. The limit is tested after each digit, so a long row of them is refused
// before n can overflow.
bool ReadNumber(const char*& p, int* value) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + (*p++ - '0');
        if (n > 100000) return false;
    }
    *value = int(n);
    return true;
}

// "30min", "1h", "1h30min", "90s" (whole minutes only), "45m".
bool ReadOffset(const char* p, int* minutes) {
    // Parts add up in any order: "1h30min" gives 60 + 30 = 90.
    int total = 0;
    bool any = false;
    while (*p) {
        SkipBlanks(p);
        if (!*p) break;
        int n = 0;
        if (!ReadNumber(p, &n)) return false;
        // Has to come before the single 'm', which would match "min" too and leave "in" to be
        // refused as a number.
        if (std::strncmp(p, "min", 3) == 0) {
            total += n;
            p += 3;
        } else if (*p == 'h') {
            total += n * 60;
            ++p;
        } else if (*p == 'm') {
            total += n;
            ++p;
        } else if (*p == 's') {
            // The result is in minutes, so 120s adds 2.
            if (n % 60 != 0) return false;
            total += n / 60;
            ++p;
        } else {
            return false;
        }
        any = true;
    }
    if (!any || total > kMaxOffsetMinutes) return false;
    *minutes = total;
    return true;
}

// Takes exactly HH:MM with both digits; "24:00" is the one time allowed in hour 24 and gives 1440.
bool ReadClock(const std::string& text, int* minutes) {
    if (text.size() != 5 || text[2] != ':') return false;
    for (size_t i : {0u, 1u, 3u, 4u})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int mins = (text[3] - '0') * 10 + (text[4] - '0');
    if (hours > 24 || mins > 59 || (hours == 24 && mins != 0)) return false;
    *minutes = hours * 60 + mins;
    return true;
}

}  // namespace

bool ParseWindowBound(const std::string& text, CWindowBound* bound, std::string* error) {
    *bound = CWindowBound{};
    bound->strText = text;
    // ReadClock writes nMinutes only when it succeeds, so a sun event without an offset keeps the
    // 0 set above.
    if (ReadClock(text, &bound->nMinutes)) return true;
    const char* p = text.c_str();
    SkipBlanks(p);
    for (const SunName& sun : kSunNames) {
        const size_t length = std::strlen(sun.pszName);
        if (std::strncmp(p, sun.pszName, length) != 0) continue;
        const char* rest = p + length;
        SkipBlanks(rest);
        bound->kind = sun.kind;
        if (*rest == '\0') return true;
        if (*rest == '+' || *rest == '-') {
            int offset = 0;
            if (ReadOffset(rest + 1, &offset)) {
                // The sign goes on the whole offset: "sunrise-1h30min" gives -90.
                bound->nMinutes = *rest == '-' ? -offset : offset;
                return true;
            }
        }
        // No name here begins with another, so once one has matched, the rest of the table cannot
        // help.
        break;
    }
    *error = "'" + text +
             "' is no time: write HH:MM (00:00 to 24:00), or dawn, sunrise, sunset or dusk "
             "with an optional offset of at most 12 hours such as sunrise-30min or sunset+1h";
    return false;
}

bool IsSunBound(const CWindowBound& bound) {
    return bound.kind != CWindowBound::Kind::kClock;
}
