/*
 * Lines from libgphoto2's callback and from the program meet in WriteEntry, which stamps, writes
 * and flushes them under the mutex of one process-wide DebugLog. StartDebugLog opens the new file,
 * swaps it in, then registers the callback if none is registered; StopDebugLog removes the
 * callback before it closes the file. A write while no file is open does nothing.
 */
#include "gpcam/GpDebugLog.h"

#include <gphoto2/gphoto2-port-log.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace gpcam {

namespace {

struct DebugLog {
    std::mutex mutex;
    // Null while no log runs; the mutex is held around each use, so a write cannot overlap a
    // close.
    std::FILE* file = nullptr;
    // Stays -1 while nothing is registered, which is what StartDebugLog tests before adding the
    // callback.
    int logFunc = -1;  // libgphoto2's id of our log function
};

DebugLog& TheLog() {
    static DebugLog log;
    return log;
}

const char* LevelName(GPLogLevel level) {
    switch (level) {
        case GP_LOG_ERROR:
            return "error";
        case GP_LOG_VERBOSE:
            return "verbose";
        case GP_LOG_DEBUG:
            return "debug";
        default:
            return "data";
    }
}

// "19:04:05.123 " in local time.
std::string TimeStamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would share one buffer between
    // threads.
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                  local.tm_sec, int(millis));
    return text;
}

// Writes one entry; the caller holds the mutex. Text that already ends in
// a line break gets no second one.
void WriteEntry(DebugLog& log, const std::string& source, const char* text) {
    if (log.file == nullptr) return;
    std::string line = TimeStamp() + source + text;
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fputs(line.c_str(), log.file);
    // Empties the stdio buffer after each entry, so a later crash of the process does not lose it.
    std::fflush(log.file);
}

void OnLibraryLog(GPLogLevel level, const char* domain, const char* text, void*) {
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // Both pointers are tested because building a std::string from a null one is undefined.
    WriteEntry(log,
               std::string("libgphoto2 ") + LevelName(level) + " " + (domain ? domain : "") + ": ",
               text != nullptr ? text : "");
}

void CloseLocked(DebugLog& log) {
    if (log.file == nullptr) return;
    // The caller already holds the mutex, which is not recursive, so this goes to WriteEntry;
    // WriteDebugLog would lock it again.
    WriteEntry(log, "ShotLinker: ", "debug log ends");
    std::fclose(log.file);
    log.file = nullptr;
}

}  // namespace

bool StartDebugLog(const std::string& path, std::string* error) {
    // Opened before the running log is touched: if this fails, the old log carries on.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        if (error != nullptr)
            *error = "cannot write the debug log " + path + ": " + std::strerror(errno);
        return false;
    }
    DebugLog& log = TheLog();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        CloseLocked(log);
        log.file = file;
        WriteEntry(log, "ShotLinker: ", "debug log starts");
    }
    // Added outside the lock: libgphoto2 may log while adding it.
    if (log.logFunc < 0) log.logFunc = gp_log_add_func(GP_LOG_DEBUG, OnLibraryLog, nullptr);
    return true;
}

void StopDebugLog() {
    DebugLog& log = TheLog();
    if (log.logFunc >= 0) gp_log_remove_func(log.logFunc);
    // Back to -1 so that the next StartDebugLog registers the callback again.
    log.logFunc = -1;
    std::lock_guard<std::mutex> lock(log.mutex);
    CloseLocked(log);
}

bool IsDebugLogRunning() {
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.file != nullptr;
}

void WriteDebugLog(const std::string& text) {
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    WriteEntry(log, "ShotLinker: ", text.c_str());
}

}  // namespace gpcam
