#include "station/CSystemdNotifier.h"

#include <systemd/sd-daemon.h>

CSystemdNotifier::CSystemdNotifier() {
    uint64_t usec = 0;
    // 0 leaves WATCHDOG_USEC and WATCHDOG_PID in the environment, so a
    // hook sees them too; they name the station's pid, so systemd takes no
    // message of a hook for the station's.
    if (sd_watchdog_enabled(0, &usec) > 0) m_nWatchdogMs = std::int64_t(usec / 1000);
}

void CSystemdNotifier::Ready(const std::string& status) {
    m_strStatus = status;
    sd_notify(0, ("READY=1\nSTATUS=" + status).c_str());
}

void CSystemdNotifier::Status(const std::string& status) {
    if (status == m_strStatus) return;
    m_strStatus = status;
    sd_notify(0, ("STATUS=" + status).c_str());
}

void CSystemdNotifier::Watchdog(bool healthy, std::int64_t nowMs) {
    if (!healthy || m_nWatchdogMs <= 0) return;
    if (m_tLastPingMs >= 0 && nowMs - m_tLastPingMs < m_nWatchdogMs / 2) return;
    m_tLastPingMs = nowMs;
    sd_notify(0, "WATCHDOG=1");
}

void CSystemdNotifier::Stopping() {
    sd_notify(0, "STOPPING=1");
}
