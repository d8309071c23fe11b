/*
 * Boils recorded rows down to counts: rows are first merged by shot number, then only released
 * shots are counted as taken and checked for being saved or late.
 */
#include "timelapse/SummarizeSequence.h"

#include <algorithm>
#include <map>

CSequenceSummary SummarizeSequence(const std::vector<CRecordedShot>& rows) {
    // A shot written twice (on its way, then settled by a resume) counts once,
    // as its last row says.
    std::map<int, CRecordedShot> byNumber;
    for (const CRecordedShot& row : rows) byNumber[row.nShot] = row;
    CSequenceSummary summary;
    for (const auto& [number, shot] : byNumber) {
        ++summary.nDue;
        // A missed shot counts as due only; without a release time it must not reach the lateness
        // sum below.
        if (!shot.Released()) continue;
        ++summary.nTaken;
        if (shot.Saved()) ++summary.nSaved;
        const std::time_t late = shot.tReleased - shot.tDue;
        // With kOnTimeSecs at 1, a shot due at 100 and released at 101 is on time; at 102 it is
        // late by 2.
        if (late > kOnTimeSecs) {
            ++summary.nLate;
            summary.tMostLate = std::max(summary.tMostLate, late);
        }
    }
    return summary;
}

std::string FormatSequenceSummary(const CSequenceSummary& summary) {
    std::string text = "Shots due: " + std::to_string(summary.nDue) +
                       ", taken: " + std::to_string(summary.nTaken) +
                       ", saved: " + std::to_string(summary.nSaved) +
                       ", late: " + std::to_string(summary.nLate);
    if (summary.nLate > 0)
        text +=
            " (by up to " + std::to_string(static_cast<long long>(summary.tMostLate)) + " secs)";
    return text;
}
