// The files a station child leaves, read back while it runs: its record of
// today (the machine's clock, UTC), waited for line by line.
#pragma once

#include <chrono>
#include <string>

void WriteText(const std::string& path, const std::string& text);
int Count(const std::string& text, const std::string& part);
// Waits until the file at `path` holds `text` (true) or `timeout` passes.
bool WaitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout);
// Today's day folder, "YYYY/MM/DD".
std::string Today();
// Today's record of a station whose folder is `folder`.
std::string TodaysRecord(const std::string& folder);
