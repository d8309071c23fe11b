/*
 * Runs a station inside the test's process on a clock the test moves. The constructor sets the
 * clock, quiets the log and reads the station file; Start() then builds the shooter, the notifier
 * and the station, and must come before RunUntil() or Stop(). RunUntil() alternates ticks with
 * clock jumps, or with real waits while the camera is busy. The record readers look at the day's
 * file below Folder().
 */
#include "CStationWorld.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/DebugOutput.h"
#include "settings/CStoredSettings.h"
#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/ReadStationFile.h"
#include "station/StationLog.h"

std::time_t LocalAt(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime work out whether daylight saving holds on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// m_zone is declared before m_clock, so the zone is in force when LocalAt() turns the local time
// into the clock's start.
CStationWorld::CStationWorld(const char* tz, int year, int month, int day, int hour, int minute,
                             const std::string& tomlBody)
    : m_zone(tz), m_clock(LocalAt(year, month, day, hour, minute)) {
    platform::SetClock(&m_clock);
    // The log is the test's to read in its failures, not stderr's.
    SetStationLogSink([](const std::string&) {});
    platform::SetDebugSink([](const char*) {});
    std::string error;
    const std::string text = "folder = \"" + Folder() + "\"\n" + tomlBody;
    if (!ReadStationText(text, m_env.Home() + "/station.toml", &m_file, &error))
        throw std::runtime_error(error);
}

CStationWorld::~CStationWorld() {
    // The station was given references to the shooter and the clock, so it goes first.
    m_pStation.reset();
    m_pShooter.reset();
    SetStationLogSink({});
    platform::SetClock(nullptr);
}

bool CStationWorld::Start(std::string* error) {
    m_pStation.reset();
    m_pShooter.reset();
    m_pShooter = std::make_unique<CStationShooter>(m_file, CStoredSettings{});
    m_pNotifier = std::make_unique<CSystemdNotifier>();
    m_pStation = std::make_unique<CStation>(m_file, m_clock, *m_pShooter, *m_pNotifier);
    m_pStation->SetUsbReset([this](std::string* node, std::string*) {
        *node = "/dev/bus/usb/001/005";
        // No real reset happens: the simulated day of each request is noted for the test to read.
        m_usbResets.push_back(FormatDate(LocalDateOf(m_clock.Now())));
        return true;
    });
    std::string why;
    const bool started = m_pStation->Start(&why);
    if (error) *error = why;
    return started;
}

void CStationWorld::RunUntil(std::time_t until, std::int64_t maxSecs) {
    // The limit is on the monotonic clock, so setting the wall clock back cannot prolong the run.
    const std::int64_t limit = m_clock.MonotonicMs() + maxSecs * 1000;
    while (m_clock.Now() < until && m_clock.MonotonicMs() < limit) {
        m_pStation->Tick();
        const std::int64_t wake = m_pStation->NextWakeMs();
        if (m_pShooter->IsBusy()) {
            // The camera's work comes on real time; the station's clock
            // waits for it, however long the machine takes, unless the
            // test's camera never answers (a busy step).
            const auto wait =
                m_tBusyStep > 0 ? std::chrono::milliseconds(100) : std::chrono::minutes(2);
            m_pShooter->PumpFor(wait, [this] { return !m_pShooter->IsBusy(); });
            // With a busy step of 5, each 100 ms of real waiting moves the clock 5 seconds; with 0
            // it still moves one second after two minutes, so the loop can reach its limit.
            if (m_pShooter->IsBusy()) m_clock.Advance(std::max<std::time_t>(m_tBusyStep, 1));
            continue;
        }
        // The jump goes to the wake time even when that lies past `until`.
        if (wake > m_clock.MonotonicMs()) m_clock.AdvanceMs(wake - m_clock.MonotonicMs());
    }
}

void CStationWorld::Stop() {
    // At most 200 passes of 5 ms, about a second, and the station's clock stands still meanwhile.
    for (int pass = 0; m_pStation->ShotOnItsWay() && pass < 200; ++pass) {
        m_pShooter->PumpFor(std::chrono::milliseconds(5), [] { return false; });
        m_pStation->Tick();
    }
    m_pStation->Stop("stopped by SIGTERM");
}

std::string CStationWorld::RecordPath(const platform::CLocalDate& date) const {
    const std::string text = FormatDate(date);
    // 2027-01-04 gives the folder 2027/01/04.
    return Folder() + "/" + text.substr(0, 4) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2) +
           "/" + CStationRecord::NameFor(date);
}

CStationDay CStationWorld::Day(const platform::CLocalDate& date) const {
    CStationDay day;
    std::string error;
    if (!CStationRecord::Read(RecordPath(date), &day, &error)) throw std::runtime_error(error);
    return day;
}

std::string CStationWorld::RecordText(const platform::CLocalDate& date) const {
    // A record that is not there reads as an empty string here, where Day() throws.
    std::ifstream in(RecordPath(date));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
