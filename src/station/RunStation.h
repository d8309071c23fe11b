// The station's loop: a pass of CStation::Tick, then a wait until the next
// pass is wanted, in which the camera's work is done as it comes, until
// `stop` says so; then the shot on its way is let end (within the shot
// limit) and the station stopped with `why()`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "station/CStation.h"
#include "station/CStationShooter.h"

// How the loop waits: on the real clock it runs camera work until the
// time; a test's sleeper moves its hand-moved clock instead.
class IStationSleeper {
public:
    virtual ~IStationSleeper() = default;
    virtual void SleepUntil(std::int64_t wakeMs, const std::function<bool()>& stop) = 0;
};

class CRealSleeper : public IStationSleeper {
public:
    CRealSleeper(const platform::IClock& clock, CStationShooter& shooter)
        : m_clock(clock), m_shooter(shooter) {}
    void SleepUntil(std::int64_t wakeMs, const std::function<bool()>& stop) override;

private:
    const platform::IClock& m_clock;
    CStationShooter& m_shooter;
};

void RunStation(CStation& station, IStationSleeper& sleeper, const std::function<bool()>& stop,
                const std::function<std::string()>& why);
