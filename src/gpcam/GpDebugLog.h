// The debug log of camera connections, the first thing anyone debugging a
// camera asks for: libgphoto2's own log lines (its camera and port
// libraries, through gp_log_add_func) and the program's trace lines, in one
// file, each line with the time and where it came from.
#pragma once

#include <string>

namespace gpcam {

// Starts writing to `path` (appended to, after a line that marks the start),
// replacing a log already running. False, with `error` set, when the file
// cannot be opened.
bool StartDebugLog(const std::string& path, std::string* error);
void StopDebugLog();
bool IsDebugLogRunning();
// A line of the program's own (trace text; one line or several).
void WriteDebugLog(const std::string& text);

}  // namespace gpcam
