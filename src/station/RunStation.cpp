#include "station/RunStation.h"

#include <algorithm>
#include <chrono>

namespace {

// The longest the loop waits before it looks at `stop` again.
constexpr std::int64_t kSliceMs = 200;

}  // namespace

void CRealSleeper::SleepUntil(std::int64_t wakeMs, const std::function<bool()>& stop) {
    for (;;) {
        const std::int64_t left = wakeMs - m_clock.MonotonicMs();
        if (left <= 0 || stop()) return;
        m_shooter.PumpFor(std::chrono::milliseconds(std::min(left, kSliceMs)), stop);
    }
}

void RunStation(CStation& station, IStationSleeper& sleeper, const std::function<bool()>& stop,
                const std::function<std::string()>& why) {
    while (!stop()) {
        station.Tick();
        sleeper.SleepUntil(station.NextWakeMs(), stop);
    }
    // The picture on its way is saved before the station ends.
    for (int pass = 0; station.ShotOnItsWay() && pass < 1000; ++pass) {
        station.Tick();
        sleeper.SleepUntil(station.NextWakeMs(), [&] { return !station.ShotOnItsWay(); });
    }
    station.Stop(why());
}
