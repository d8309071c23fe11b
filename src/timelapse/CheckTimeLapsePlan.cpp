#include "timelapse/CheckTimeLapsePlan.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "psdkinc/psModelIndex.h"

namespace {

// `value` with `decimals` places and a point whatever the C library's
// numeric locale, which the window's toolkit sets from the user's.
std::string Fixed(double value, int decimals) {
    char text[32];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string FormatBytes(long long bytes) {
    const double kb = double(bytes) / 1024.0;
    if (kb < 1024.0) return Fixed(std::ceil(kb), 0) + " KB";
    if (kb < 1024.0 * 1024.0) return Fixed(kb / 1024.0, 1) + " MB";
    return Fixed(kb / (1024.0 * 1024.0), 2) + " GB";
}

std::string Secs(long long n) {
    return std::to_string(n) + " secs";
}

std::string SpaceWarning(const char* where, const CPlanInput& input, long long needed,
                         long long free) {
    return std::string("The pictures will not fit ") + where + ": " + std::to_string(input.nShots) +
           " shots of about " + FormatBytes(input.nPictureBytes) + " need " + FormatBytes(needed) +
           ", " + FormatBytes(free) + " free.";
}

std::string TimingWarning(const CPlanInput& input, const CPlanCheck& check) {
    std::string source = check.bMeasured ? "as measured" : "typical";
    if (!check.bMeasured && !input.strModelName.empty()) source += " of the " + input.strModelName;
    std::string text = "The interval is too short: a shot takes about " + Secs(check.nShotSecs) +
                       " (" + source + "), so the shortest interval that can be kept is " +
                       Secs(check.nShortestInterval) + "; the sequence will run " +
                       Secs(check.nLatePerShot) + " late per shot";
    if (input.nShots > 2) text += ", " + Secs(check.nLateAtLast) + " by the last";
    return text + ".";
}

}  // namespace

int TypicalShotSeconds(int model) {
    switch (model) {
        case psModelIndex::kG1:       // 3.3 million pixels
        case psModelIndex::kPro90IS:  // 2.6 million pixels
            return 5;
        default:  // G2 and others: 4 million pixels or more
            return 6;
    }
}

CPlanCheck CheckTimeLapsePlan(const CPlanInput& input) {
    CPlanCheck check;
    check.bMeasured = input.dShotSecs > 0;
    check.nShotSecs =
        check.bMeasured ? int(std::ceil(input.dShotSecs)) : TypicalShotSeconds(input.nModel);
    check.nShortestInterval = check.nShotSecs + kIdleSecsBeforeRelease;
    if (input.nShots > 1 && input.nInterval < check.nShortestInterval) {
        check.nLatePerShot = check.nShortestInterval - input.nInterval;
        check.nLateAtLast = check.nLatePerShot * (input.nShots - 1);
        check.warnings.push_back(TimingWarning(input, check));
    }
    if (input.nPictureBytes >= 0 && input.nShots > 0) {
        check.nBytesNeeded = input.nPictureBytes * input.nShots;
        check.bDiskTooSmall =
            input.nDiskFreeBytes >= 0 && check.nBytesNeeded > input.nDiskFreeBytes;
        check.bCardTooSmall =
            input.nCardFreeBytes >= 0 && check.nBytesNeeded > input.nCardFreeBytes;
        if (check.bDiskTooSmall)
            check.warnings.push_back(
                SpaceWarning("on the disk", input, check.nBytesNeeded, input.nDiskFreeBytes));
        if (check.bCardTooSmall)
            check.warnings.push_back(SpaceWarning("on the camera's card", input, check.nBytesNeeded,
                                                  input.nCardFreeBytes));
    }
    return check;
}
