// The station's movie of each day ([movie]): once the day's last window has
// ended (or at the time the file gives), and no shot is on its way, the
// program itself is run as `movie RECORD -o MOVIE` on the day's record, a
// child process like a hook (no shell, a time limit, reaped by Poll), so
// that encoding never holds up the shooting loop, its watchdog or a shot.
// A day whose movie is already there is left alone, so a station started
// again makes no second one; a day that ends (midnight) before its movie
// was due has it made then, its record being complete.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "station/CDayPlan.h"
#include "station/CHookRunner.h"
#include "station/CStationFile.h"

class CDayMovie {
public:
    // Told what was started, as a line of the record ("making Station-20270104.mp4").
    using StartedFn = std::function<void(const std::string& text)>;

    // `program`: the program whose `movie` command makes it (shotlinker-cli).
    CDayMovie(const CStationMovie& settings, std::string program, CHookRunner::FailureFn onFailure,
              StartedFn onStarted);

    // A new day's record at `recordPath` (a host path), with its plan. A day
    // still waiting for its movie has it started first, with `nowMs`.
    void DayBegun(const CDayPlan& plan, const std::string& recordPath, std::int64_t nowMs);
    // Starts the day's movie when it is due at `now` and `busy` (a shot on
    // its way) is false; reaps one that ended.
    void Tick(std::time_t now, bool busy, std::int64_t nowMs);

    // The movie of the day begun last, and whether it is being made.
    const std::string& MoviePath() const { return m_strMovie; }
    bool Making() const { return m_runner.Running() > 0; }
    // When it is due (0: never, the day has no window and no time).
    std::time_t Due() const { return m_tDue; }

    // The movie beside the record: Station-20270104.csv gives Station-20270104.mp4.
    static std::string MovieFor(const std::string& recordPath);
    // The longest a movie may take before it is stopped.
    static constexpr std::int64_t kLimitMs = 6LL * 3600 * 1000;

private:
    void Start(std::int64_t nowMs);
    std::vector<std::string> Argv() const;

    CStationMovie m_settings;
    std::string m_strProgram;
    CHookRunner m_runner;
    StartedFn m_onStarted;
    std::string m_strRecord;
    std::string m_strMovie;
    std::time_t m_tDue = 0;
    bool m_bPending = false;
};
