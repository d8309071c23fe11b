#include "storage/FormatSize.h"

#include <charconv>
#include <cstdio>
#include <iterator>

namespace {

constexpr int64_t kPlainKbLimit = 1024;  // 1023KB, then 1,024KB
constexpr int64_t kPlainMbLimit = 1000;  // 999MB, then 1,000MB
constexpr int64_t kTenK = 10240;
constexpr int64_t kHundredK = 102400;

// "%0.1f" with a point whatever the C library's numeric locale: the window's
// toolkit sets that locale from the user's, which would write "20,0MB".
std::string OneDecimal(double value) {
    char text[32];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

// Below plainLimit "%lld<unit>"; up to 10239 "%lld,%03lld<unit>"; up to
// 102399 "%0.1f<larger unit>". The caller moves to the larger unit past that.
std::string FormatInUnit(int64_t n, int64_t plainLimit, const char* unit, const char* largerUnit) {
    if (n >= kTenK) return OneDecimal(static_cast<double>(n) / 1024.0) + largerUnit;
    char text[48];
    if (n < plainLimit)
        std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(n), unit);
    else
        std::snprintf(text, sizeof text, "%lld,%03lld%s", static_cast<long long>(n / 1000),
                      static_cast<long long>(n % 1000), unit);
    return text;
}

}  // namespace

std::string FormatSize64(int64_t kb) {
    if (kb < kHundredK) return FormatInUnit(kb, kPlainKbLimit, "KB", "MB");
    const int64_t mb = kb >> 10;
    if (mb < kHundredK) return FormatInUnit(mb, kPlainMbLimit, "MB", "GB");
    char text[48];
    std::snprintf(text, sizeof text, "%lldGB", static_cast<long long>(mb >> 10));
    return text;
}

std::string FormatSize(int32_t kb) {
    return FormatSize64(kb);
}
