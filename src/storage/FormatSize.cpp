#include "storage/FormatSize.h"

#include <cstdio>

namespace {

constexpr int64_t kPlainKbLimit = 1024;  // 1023KB, then 1,024KB
constexpr int64_t kPlainMbLimit = 1000;  // 999MB, then 1,000MB
constexpr int64_t kTenK = 10240;
constexpr int64_t kHundredK = 102400;

// Below plainLimit "%lld<unit>"; up to 10239 "%lld,%03lld<unit>"; up to
// 102399 "%0.1f<larger unit>". The caller moves to the larger unit past that.
std::string FormatInUnit(int64_t n, int64_t plainLimit, const char* unit, const char* largerUnit) {
    char text[48];
    if (n < plainLimit)
        std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(n), unit);
    else if (n < kTenK)
        std::snprintf(text, sizeof text, "%lld,%03lld%s", static_cast<long long>(n / 1000),
                      static_cast<long long>(n % 1000), unit);
    else
        std::snprintf(text, sizeof text, "%0.1f%s", static_cast<double>(n) / 1024.0, largerUnit);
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
