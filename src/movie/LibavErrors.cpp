/*
 * Gives libav failures a readable text by joining two sources: the error code's own text and the
 * last error line the libraries logged. The log callback stores that line in a global under a
 * mutex, and LibavError appends and clears it.
 */
#include "movie/LibavErrors.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {

std::mutex g_logMutex;
std::string g_lastLogged;

void KeepErrors(void*, int level, const char* format, va_list arguments) {
    // Libav's levels grow less severe as they rise, so this drops warnings and chatter.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_lastLogged = text;
}

}  // namespace

void CaptureLibavLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(KeepErrors); });
}

std::string LibavError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, text, sizeof text);
    std::string message = what + ": " + text;
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_lastLogged.empty()) message += " (" + g_lastLogged + ")";
    // Cleared so that a later failure does not carry this one's log line.
    g_lastLogged.clear();
    return message;
}
