#include "timelapse/CTimeLapseSequencer.h"

#include <cstdio>
#include <utility>

namespace {

std::string Format(const char* format, long long a, long long b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Format(const char* format, long long a) {
    char text[128];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

}  // namespace

CTimeLapseSequencer::CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view, ClockFn clock)
    : m_host(host), m_view(view), m_clock(std::move(clock)) {}

void CTimeLapseSequencer::OnStart(int shots, int interval) {
    if (m_bRunning) {
        StopRunning();
        m_view.SetStatusText("Time-lapse sequence abandoned");
        m_host.ConnectIfNeeded();
        return;
    }
    m_bStoppedByError = false;
    m_nShots = shots;
    m_nInterval = interval;
    if (m_nShots <= 0) {
        m_view.ShowError(kNoShotsError, "Error");
        return;
    }
    Start(shots, interval);
}

void CTimeLapseSequencer::Start(int shots, int interval) {
    m_bRunning = true;
    m_nShotsTaken = 0;
    m_tStart = m_clock();
    m_tIdleSince = m_tStart;
    // Two or more shots begin at the first tick; a single shot waits one
    // interval, so the user has time to step away from the camera.
    m_tNextShot = shots == 1 ? m_tStart + interval : m_tStart;
    m_view.SetRunning(true);
}

void CTimeLapseSequencer::StopRunning() {
    m_bRunning = false;
    m_view.SetRunning(false);
}

void CTimeLapseSequencer::OnTimer(bool disconnectBetween) {
    if (!m_bRunning) {
        return;
    }
    const std::time_t now = m_clock();
    const bool busy = m_host.IsBusy();
    TrackIdle(busy, now);

    std::string status;
    if (m_nShotsTaken >= m_nShots) {
        if (busy) {
            status = "Taking the last photo in the sequence...";
        } else {
            StopRunning();
            status = "Time-lapse sequence completed.";
        }
    } else if (ShotIsDue(now)) {
        // The schedule is fixed at Start: a late shot does not move the later ones.
        ++m_nShotsTaken;
        m_tNextShot += m_nInterval;
        m_host.DoRelease();
    } else {
        status = Countdown(now, disconnectBetween);
    }
    // DoRelease may have reported an error that abandoned the sequence; its
    // message must stay on the status line.
    if (!m_bStoppedByError) {
        m_view.SetStatusText(status);
    }
}

void CTimeLapseSequencer::TrackIdle(bool busy, std::time_t now) {
    if (busy) {
        m_tIdleSince = 0;
    } else if (m_tIdleSince == 0) {
        m_tIdleSince = now + 1;
    }
}

bool CTimeLapseSequencer::ShotIsDue(std::time_t now) const {
    // The camera must have been idle for a while (two ticks after the shot
    // was seen finished) so it has settled before the next release.
    return m_tIdleSince > 0 && m_tIdleSince < now && now >= m_tNextShot;
}

std::string CTimeLapseSequencer::Countdown(std::time_t now, bool disconnectBetween) {
    const std::time_t remaining = m_tNextShot - now;
    const int shotsLeft = m_nShots - m_nShotsTaken;
    if (remaining < 0) {
        return Format("Running %lld secs late, %lld shots remaining", -remaining, shotsLeft);
    }
    if (m_host.IsConnected()) {
        if (disconnectBetween && remaining >= kDisconnectAtLeast && m_tIdleSince > 0 &&
            now > m_tIdleSince) {
            m_host.DisconnectIfConnected();
        }
    } else if (remaining <= kReconnectWithin) {
        // Retried at every tick until the link is back.
        m_host.ConnectIfNeeded();
    }
    return Format("%lld secs to next shot, %lld shots remaining", remaining, shotsLeft);
}

void CTimeLapseSequencer::OnCancel() {
    if (m_bRunning) {
        StopRunning();
    }
    m_host.ConnectIfNeeded();
}

void CTimeLapseSequencer::AbandonOnError(const std::string& text) {
    m_bStoppedByError = true;
    if (m_bRunning) {
        StopRunning();
        m_view.SetStatusText(
            Format("Sequence abandoned due to error after %lld shots", m_nShotsTaken));
    }
    m_view.ShowError(text, "ERROR");
    m_host.ConnectIfNeeded();
}
