// One station run in the test's own process: a private world with the
// simulated camera (no delays), a time zone, a hand-moved clock that the
// pictures' folders follow too, a station file written into the world, and
// a loop that moves the clock to each pass the station wants. The camera
// does its work on real time; while a shot is on its way the clock moves a
// second for each short real wait, so a camera that never answers is given
// up on the station's own time. A file that cannot be read, or a record
// that is not there, throws std::runtime_error with the reason.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "station/CStation.h"
#include "station/CStationFile.h"
#include "station/CStationShooter.h"
#include "station/CSystemdNotifier.h"
#include "support/CTestEnvironment.h"
#include "support/CTimeZone.h"

class CStationWorld {
public:
    // `tomlBody` is the file without its folder line; the station's folder
    // is Folder().
    // The clock starts at the local time given, in `tz`.
    CStationWorld(const char* tz, int year, int month, int day, int hour, int minute,
                  const std::string& tomlBody);
    ~CStationWorld();

    // Where the station's tree is.
    std::string Folder() const { return m_env.Home() + "/Station"; }
    const CStationFile& File() const { return m_file; }
    platform::CManualClock& Clock() { return m_clock; }
    CStation& Station() { return *m_pStation; }
    CStationShooter& Shooter() { return *m_pShooter; }
    std::vector<std::string>& UsbResets() { return m_usbResets; }
    // For a camera that never answers: how far the clock moves for each
    // short real wait on a shot on its way. By default (0) the clock stands
    // while the camera works, however long the machine takes.
    void SetBusyStep(std::time_t seconds) { m_tBusyStep = seconds; }

    // Makes the station anew from the file (as a restart would) and starts
    // it; false, with the reason in `error`.
    bool Start(std::string* error = nullptr);
    // Runs the loop until the wall clock reads `until` or the monotonic
    // clock has moved `maxSecs`.
    void RunUntil(std::time_t until, std::int64_t maxSecs = 3 * 86400);
    void RunFor(std::int64_t secs) { RunUntil(m_clock.Now() + secs); }
    // Stops the station as SIGTERM does.
    void Stop();

    // Today's (or `date`'s) record read back.
    CStationDay Day(const platform::CLocalDate& date) const;
    std::string RecordText(const platform::CLocalDate& date) const;
    std::string RecordPath(const platform::CLocalDate& date) const;

private:
    CTestEnvironment m_env;
    CTimeZone m_zone;
    platform::CManualClock m_clock;
    CStationFile m_file;
    std::unique_ptr<CStationShooter> m_pShooter;
    std::unique_ptr<CSystemdNotifier> m_pNotifier;
    std::unique_ptr<CStation> m_pStation;
    std::vector<std::string> m_usbResets;
    std::time_t m_tBusyStep = 0;
};

// Local time in the world's zone.
std::time_t LocalAt(int year, int month, int day, int hour, int minute, int second = 0);
