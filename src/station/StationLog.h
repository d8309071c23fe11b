// The station's log: one line per event on stderr, each with the journald
// priority prefix (sd-daemon(3)), so journalctl shows errors and warnings
// as such: "<3>" an error, "<4>" a warning, "<6>" what happened. On a
// terminal the lines are written without the prefix.
#pragma once

#include <functional>
#include <string>

enum class StationLogLevel { kError = 3, kWarning = 4, kInfo = 6 };

// Where the lines go (stderr by default; tests replace it).
using StationLogSink = std::function<void(const std::string& line)>;
void SetStationLogSink(StationLogSink sink);

void StationLog(StationLogLevel level, const std::string& text);
