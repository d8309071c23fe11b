// What the station tells systemd (Type=notify, through libsystemd's
// sd_notify on $NOTIFY_SOCKET): READY once the day's plan is made, a STATUS
// line whenever what it does changes, WATCHDOG only while the shooting loop
// is healthy (so systemd restarts a station whose loop is stuck), STOPPING
// as it ends. Without NOTIFY_SOCKET (started by hand) every call does
// nothing.
#pragma once

#include <cstdint>
#include <string>

class CSystemdNotifier {
public:
    CSystemdNotifier();

    void Ready(const std::string& status);
    void Status(const std::string& status);
    // Sends WATCHDOG=1 when the watchdog is on and half its time has passed
    // since the last one; `healthy` false sends nothing, so systemd's
    // watchdog runs out.
    void Watchdog(bool healthy, std::int64_t nowMs);
    void Stopping();

    bool WatchdogEnabled() const { return m_nWatchdogMs > 0; }
    std::int64_t WatchdogMs() const { return m_nWatchdogMs; }

private:
    std::int64_t m_nWatchdogMs = 0;
    std::int64_t m_tLastPingMs = -1;
    std::string m_strStatus;
};
