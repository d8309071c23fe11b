// The one-second tick that drives the time-lapse engine from the command
// line, and the clock the engine and the whole process keep time on.
//
// Normally that is the machine's clock, and waiting for a tick pumps the
// camera's work until the next second. For tests of the whole program,
// SHOTLINKER_TEST_CLOCK=skip-idle gives a clock that skips ahead over every
// wait in which the camera has nothing to do, so a sequence of minutes runs
// in moments while each shot still takes the camera's own time; with
// ",jump=TICK:SECS" (more than one may follow) the wall clock is also set
// by SECS (negative: back) just before tick TICK (counting from 1).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CSkipAheadClock.h"
#include "platform/Clock.h"

class psCQueuedWindowHandle;

class CCliTicker {
public:
    static constexpr const char* kTestClockVariable = "SHOTLINKER_TEST_CLOCK";

    // Work is pumped on `window`; `busy` says whether a shot is in progress
    // (no wait is skipped while one is). The test clock, when asked for, is
    // the process's clock (platform::Clock) while the ticker lives.
    CCliTicker(psCQueuedWindowHandle& window, std::function<bool()> busy);
    ~CCliTicker();
    CCliTicker(const CCliTicker&) = delete;
    CCliTicker& operator=(const CCliTicker&) = delete;

    // "" when SHOTLINKER_TEST_CLOCK is unset or well formed, otherwise why not.
    const std::string& SetupError() const { return m_strSetupError; }
    const platform::IClock& Clock() const;

    // The first tick is a second from now.
    void Start();
    // Pumps camera work until the next tick is due or Ctrl-C is pressed;
    // false on Ctrl-C. Like a window timer's, a tick that is late is not
    // made up for.
    bool WaitForTick();

private:
    struct CJump {
        int nTick;
        std::int64_t nSecs;
    };
    bool ReadTestClock(const char* setting);
    void WaitSlice(std::int64_t now);

    psCQueuedWindowHandle& m_window;
    std::function<bool()> m_busy;
    std::unique_ptr<platform::CSkipAheadClock> m_pSkipping;  // the test clock, or none
    std::vector<CJump> m_jumps;
    std::string m_strSetupError;
    std::int64_t m_nNextTickMs = 0;
    int m_nTicks = 0;
};
