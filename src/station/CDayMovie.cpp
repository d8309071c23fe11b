/*
 * Starts a child process that turns a day's record into a movie. DayBegun works out the movie's
 * path and due time and marks it pending; Tick starts it once that time has come and no shot is in
 * progress. Start clears the mark first, so one DayBegun leads to at most one run.
 */
#include "station/CDayMovie.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

// The local time `minutes` after the midnight of `date`.
std::time_t AtMinutes(const platform::CLocalDate& date, int minutes) {
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay;
    // Minutes past 59 are carried into hours by mktime: 1290 gives 21:30.
    local.tm_min = minutes;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

CDayMovie::CDayMovie(const CStationMovie& settings, std::string program,
                     CHookRunner::FailureFn onFailure, StartedFn onStarted)
    : m_settings(settings),
      m_strProgram(std::move(program)),
      m_runner(kLimitMs, 1, std::move(onFailure)),
      m_onStarted(std::move(onStarted)) {}

std::string CDayMovie::MovieFor(const std::string& recordPath) {
    return std::filesystem::path(recordPath).replace_extension(".mp4").string();
}

void CDayMovie::DayBegun(const CDayPlan& plan, const std::string& recordPath, std::int64_t nowMs) {
    if (!m_settings.bEnabled) return;
    // The same path again means the same day, so nothing is started early. For another day Start
    // must come before the members below change, because it reads the old record and movie paths
    // from them.
    if (m_bPending && recordPath != m_strRecord) Start(nowMs);
    m_strRecord = recordPath;
    m_strMovie = MovieFor(recordPath);
    m_tDue = 0;
    if (m_settings.bAtClock) {
        m_tDue = AtMinutes(plan.date, m_settings.nAtMinutes);
    } else {
        // The windows are in the file's order, so the latest end has to be searched for.
        for (const CPlannedWindow& window : plan.windows) m_tDue = std::max(m_tDue, window.tTo);
    }
    m_bPending = m_tDue != 0 && ::access(m_strMovie.c_str(), F_OK) != 0;
}

void CDayMovie::Tick(std::time_t now, bool busy, std::int64_t nowMs) {
    m_runner.Poll(nowMs);
    if (m_bPending && !busy && now >= m_tDue) Start(nowMs);
}

std::vector<std::string> CDayMovie::Argv() const {
    std::vector<std::string> argv = {
        m_strProgram, "-q",       "movie", m_strRecord,
        "-o",         m_strMovie, "--fps", std::to_string(m_settings.nFps)};
    if (m_settings.bDeflicker) argv.push_back("--deflicker");
    return argv;
}

void CDayMovie::Start(std::int64_t nowMs) {
    m_bPending = false;
    if (::access(m_strMovie.c_str(), F_OK) == 0) return;
    m_runner.Start("movie", Argv(), {}, nowMs);
    if (m_onStarted) m_onStarted("making " + std::filesystem::path(m_strMovie).filename().string());
}
