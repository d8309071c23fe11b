// Texts for libav's failures: the error code's own text, with the last
// error the libraries logged (they log to stderr otherwise, which the
// program keeps for its own messages).
#pragma once

#include <string>

// Routes libav's log to LibavError's memory, once per process.
void CaptureLibavLog();
// "what: libav's text for `code` (its last logged error)".
std::string LibavError(const std::string& what, int code);
