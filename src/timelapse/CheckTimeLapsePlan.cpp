/*
 * Checks whether a planned sequence can keep its interval and whether its pictures fit, and words
 * each problem as a sentence. CheckTimeLapsePlan settles the shot time first, then the lateness,
 * then the space, and the text helpers read the numbers it has already filled in. NewPlanWarnings
 * compares two such results problem by problem, and JoinPlanWarnings makes one line of the
 * sentences. Nothing is kept between calls.
 */
#include "timelapse/CheckTimeLapsePlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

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

// Kilobytes are rounded up, so a single byte shows as "1 KB" and not as "0 KB"; 1572864 bytes are
// 1536 KB and show as "1.5 MB".
std::string FormatBytes(long long bytes) {
    const double kb = double(bytes) / 1024.0;
    if (kb < 1024.0) return Fixed(std::ceil(kb), 0) + " KB";
    if (kb < 1024.0 * 1024.0) return Fixed(kb / 1024.0, 1) + " MB";
    return Fixed(kb / (1024.0 * 1024.0), 2) + " GB";
}

std::string Secs(long long n) {
    return std::to_string(n) + " secs";
}

std::string AShot(const CPlanInput& input) {
    return "of about " + FormatBytes(input.nPictureBytes) +
           (input.bPictureTypical ? " (typical)" : "");
}

std::string SpaceWarning(const char* where, const CPlanInput& input, int shots, long long needed,
                         long long free) {
    return std::string("The pictures will not fit ") + where + ": " + std::to_string(shots) +
           " shots " + AShot(input) + " need " + FormatBytes(needed) + ", " + FormatBytes(free) +
           " free.";
}

// The card that only holds the shot on its way.
std::string CardWarning(const CPlanInput& input) {
    return "The pictures will not fit on the camera's card: a shot " + AShot(input) +
           " needs room there until it is saved, " + FormatBytes(input.nCardFreeBytes) + " free.";
}

std::string TimingWarning(const CPlanInput& input, const CPlanCheck& check) {
    // A measured time names its source if the input gives one; only a typical time gets the
    // model's name added.
    std::string source = !check.bMeasured              ? "typical"
                         : input.strShotSource.empty() ? "as measured"
                                                       : input.strShotSource;
    if (!check.bMeasured && !input.strModelName.empty()) source += " of the " + input.strModelName;
    std::string text = "The interval is too short: a shot takes about " + Secs(check.nShotSecs) +
                       " (" + source + "), so the shortest interval that can be kept is " +
                       Secs(check.nShortestInterval) + "; the sequence will run " +
                       Secs(check.nLatePerShot) + " late per shot";
    // With two shots the last is the only late one, so its total would repeat the lateness per
    // shot.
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
    // Zero counts as measured; only a negative time falls back to the model's typical one.
    check.bMeasured = input.dShotSecs >= 0;
    // Rounded up to whole seconds and at least 1: 4.2 s counts as 5, which makes the shortest
    // interval 7.
    check.nShotSecs = check.bMeasured ? std::max(1, int(std::ceil(input.dShotSecs)))
                                      : TypicalShotSeconds(input.nModel);
    check.nShortestInterval = check.nShotSecs + kIdleSecsBeforeRelease;
    // A single shot has no interval to keep.
    if (input.nShots > 1 && input.nInterval < check.nShortestInterval) {
        check.nLatePerShot = check.nShortestInterval - input.nInterval;
        // The first shot is on time, so the lateness builds up over nShots - 1 gaps: 2 secs per
        // shot over 10 shots is 18 by the last.
        check.nLateAtLast = check.nLatePerShot * (input.nShots - 1);
        check.strLate = TimingWarning(input, check);
    }
    const int left = input.nShots - input.nShotsDone;
    // With an unknown picture size or no shots left, nBytesNeeded stays -1 and no space warning is
    // given.
    if (input.nPictureBytes >= 0 && left > 0) {
        check.nBytesNeeded = input.nPictureBytes * left;
        // Unknown free space raises no warning, and pictures that fill the space exactly still
        // fit.
        check.bDiskTooSmall =
            input.nDiskFreeBytes >= 0 && check.nBytesNeeded > input.nDiskFreeBytes;
        const long long onCard = input.bCardKeepsShots ? check.nBytesNeeded : input.nPictureBytes;
        check.bCardTooSmall = input.nCardFreeBytes >= 0 && onCard > input.nCardFreeBytes;
        if (check.bDiskTooSmall)
            check.strDisk =
                SpaceWarning("on the disk", input, left, check.nBytesNeeded, input.nDiskFreeBytes);
        if (check.bCardTooSmall)
            check.strCard = input.bCardKeepsShots ? SpaceWarning("on the camera's card", input,
                                                                 left, onCard, input.nCardFreeBytes)
                                                  : CardWarning(input);
    }
    // Must follow all three checks; this order is also the order of the sentences on the status
    // line.
    for (const std::string* warning : {&check.strLate, &check.strDisk, &check.strCard})
        if (!warning->empty()) check.warnings.push_back(*warning);
    return check;
}

std::vector<std::string> NewPlanWarnings(const CPlanCheck& before, const CPlanCheck& now) {
    std::vector<std::string> added;
    const std::pair<const std::string*, const std::string*> problems[] = {
        {&before.strLate, &now.strLate},
        {&before.strDisk, &now.strDisk},
        {&before.strCard, &now.strCard},
    };
    // Only presence is compared, not wording: a problem already there is not reported again when
    // its numbers change, nor is one that went away.
    for (const auto& [was, is] : problems)
        if (was->empty() && !is->empty()) added.push_back(*is);
    return added;
}

std::string JoinPlanWarnings(const std::vector<std::string>& warnings) {
    std::string text;
    // No warnings give "", which callers can test for nothing to say.
    for (const std::string& warning : warnings) text += (text.empty() ? "" : " ") + warning;
    return text;
}
