#include "timelapse/CTimeLapseSequencer.h"

#include <cstdio>
#include <utility>

namespace {

std::string Format(const char* format, long long a) {
    char text[128];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// Stands in for a sequence without a record.
class CNoRecord : public ITimeLapseRecord {
public:
    void SequenceStarted(const CSequenceSchedule&) override {}
    void SequenceResumed(std::time_t, int) override {}
    void ShotReleased(const CRecordedShot&) override {}
    void ShotEnded(const CRecordedShot&) override {}
    void SequenceEnded(std::time_t, const std::string&) override {}
};

ITimeLapseRecord& Or(ITimeLapseRecord* record) {
    static CNoRecord none;
    return record ? *record : none;
}

// Set for the life of a scope.
class CFlag {
public:
    explicit CFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlag() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

CTimeLapseSequencer::CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view, ClockFn clock)
    : m_host(host), m_view(view), m_clock(std::move(clock)) {}

CTimeLapseSequencer::~CTimeLapseSequencer() {
    if (m_bShotOpen) {
        if (m_strShotError.empty()) m_strShotError = "the sequence ended before it finished";
        CloseShot();
    }
}

CSequenceSchedule CTimeLapseSequencer::Schedule() const {
    return CSequenceSchedule{m_tStart, m_nShots, m_nInterval};
}

void CTimeLapseSequencer::OnStart(int shots, int interval) {
    if (m_bRunning) {
        StopRunning();
        EndSequence("stopped by the user after " + std::to_string(m_nShotsTaken) + " shots");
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
    m_nShotsTaken = 0;
    m_nNextShot = 0;
    m_tStart = m_clock();
    // Two or more shots begin at the first tick; a single shot waits one
    // interval, so the user has time to step away from the camera.
    m_tNextShot = Schedule().DueTime(0);
    Or(m_pRecord).SequenceStarted(Schedule());
    Begin(m_tStart);
}

void CTimeLapseSequencer::Resume(const CResumePlan& plan) {
    if (m_bRunning) return;
    const std::time_t now = m_clock();
    m_bStoppedByError = false;
    m_nShots = plan.schedule.nShots;
    m_nInterval = plan.schedule.nInterval;
    m_tStart = plan.schedule.tStart;
    m_nShotsTaken = plan.nShotsTaken;
    m_nNextShot = plan.nNextShot;
    m_tNextShot = Schedule().DueTime(m_nNextShot);
    Or(m_pRecord).SequenceResumed(now, m_nNextShot + 1);
    for (const CRecordedShot& settled : plan.settled) Or(m_pRecord).ShotEnded(settled);
    for (const CRecordedShot& missed : plan.missed) Or(m_pRecord).ShotEnded(missed);
    Begin(now);
    // Nobody saw a check before this start: its warnings are said now.
    if (m_bRecheckDue && !m_plan.warnings.empty())
        SayPlanWarning(JoinPlanWarnings(m_plan.warnings));
}

void CTimeLapseSequencer::Begin(std::time_t now) {
    m_nFirstShotOfRun = m_nNextShot;
    m_strHeldWarning.clear();
    m_bRecheckDue = static_cast<bool>(m_planInput);
    if (m_bRecheckDue) m_plan = CheckPlan();
    m_bRunning = true;
    m_tIdleSince = now;
    m_tRecoverUntil = 0;
    m_bDropLink = false;
    m_strLastError.clear();
    m_strPendingEnd.clear();
    m_view.SetRunning(true);
}

void CTimeLapseSequencer::StopRunning() {
    m_bRunning = false;
    m_tRecoverUntil = 0;
    m_view.SetRunning(false);
}

void CTimeLapseSequencer::EndSequence(const std::string& text) {
    // The end is the last line: a shot still on its way is written first.
    if (m_bShotOpen) {
        m_strPendingEnd = text;
        return;
    }
    Or(m_pRecord).SequenceEnded(m_clock(), text);
}

void CTimeLapseSequencer::OnTimer(bool disconnectBetween) {
    if (!m_bRunning) {
        return;
    }
    const std::time_t now = m_clock();
    const bool busy = m_host.IsBusy();
    TrackIdle(busy, now);
    // A shot that ended without a word (its link went away) is written down.
    if (m_bShotOpen && !busy) CloseShot();

    std::string status;
    if (m_nNextShot >= m_nShots) {
        if (busy) {
            status = "Taking the last photo in the sequence...";
        } else {
            StopRunning();
            EndSequence(kCompletedEnd);
            status = "Time-lapse sequence completed.";
        }
    } else if (IsRecovering() && Recover(now, &status)) {
        // Still reconnecting: `status` says so.
    } else if (ShotIsDue(now)) {
        TakeShot(now);
    } else {
        status = Countdown(now, disconnectBetween);
        if (!m_strHeldWarning.empty() && now < m_tHoldUntil) status = m_strHeldWarning;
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

void CTimeLapseSequencer::AdvanceSchedule() {
    // The schedule is fixed at Start: a late shot does not move the later ones.
    ++m_nNextShot;
    m_tNextShot = Schedule().DueTime(m_nNextShot);
}

void CTimeLapseSequencer::TakeShot(std::time_t now) {
    if (!m_host.IsConnected()) {
        if (m_keepGoing.bEnabled) {
            // The link did not come back in time: this shot is lost, the
            // sequence reconnects and goes on with the next one.
            MissShot(m_strLastError.empty() ? kNotConnected : m_strLastError);
            if (!IsRecovering()) m_tRecoverUntil = now + m_keepGoing.tRetryFor;
            return;
        }
        // Counted and handed to the Release flow, which does nothing
        // without a link: no picture, so the record has it as missed.
        ++m_nShotsTaken;
        MissShot(kNotConnected);
        m_host.DoRelease();
        return;
    }
    m_bShotOpen = true;
    m_shot = CRecordedShot{};
    m_shot.nShot = m_nNextShot + 1;
    m_shot.tDue = m_tNextShot;
    m_shot.tReleased = now;
    m_strShotError.clear();
    ++m_nShotsTaken;
    AdvanceSchedule();
    m_host.DoRelease();
    // Refused before the shutter opened, and already ended.
    if (m_bShotOpen && !m_host.IsBusy()) {
        CloseShot();
    } else if (m_bShotOpen) {
        CRecordedShot onItsWay = m_shot;
        onItsWay.strOutcome = CRecordedShot::kOnItsWay;
        const std::string picture = m_host.PictureOnItsWay();
        if (!picture.empty()) onItsWay.files = {picture};
        Or(m_pRecord).ShotReleased(onItsWay);
    }
}

void CTimeLapseSequencer::MissShot(const std::string& reason) {
    CRecordedShot missed;
    missed.nShot = m_nNextShot + 1;
    missed.tDue = m_tNextShot;
    missed.strOutcome = "missed: " + reason;
    AdvanceSchedule();
    Or(m_pRecord).ShotEnded(missed);
}

void CTimeLapseSequencer::ShotSaved(const std::string& file) {
    if (!m_bShotOpen || file.empty()) return;
    m_shot.files.push_back(file);
    m_shot.tSaved = m_clock();
}

void CTimeLapseSequencer::ShotEnded(const std::string& error) {
    if (!m_bShotOpen) return;
    if (!error.empty() && m_strShotError.empty()) m_strShotError = error;
    CloseShot();
}

void CTimeLapseSequencer::CloseShot() {
    m_bShotOpen = false;
    if (m_shot.files.empty()) {
        m_shot.tSaved = 0;
        m_shot.strOutcome =
            "not saved: " + (m_strShotError.empty() ? "no picture arrived" : m_strShotError);
    } else {
        m_shot.strOutcome = m_strShotError.empty() ? "saved" : "saved, then: " + m_strShotError;
    }
    Or(m_pRecord).ShotEnded(m_shot);
    if (!m_strPendingEnd.empty()) {
        Or(m_pRecord).SequenceEnded(m_clock(), m_strPendingEnd);
        m_strPendingEnd.clear();
    }
    if (m_bRecheckDue && !m_shot.files.empty()) RecheckPlan();
}

// This run's shots: the lateness adds up from its first shot (a resumed
// sequence starts afresh), the space is for the shots still to come.
CPlanCheck CTimeLapseSequencer::CheckPlan() const {
    CPlanInput input = m_planInput(m_nShots - m_nFirstShotOfRun, m_nInterval);
    input.nShotsDone = m_nNextShot - m_nFirstShotOfRun;
    return CheckTimeLapsePlan(input);
}

void CTimeLapseSequencer::RecheckPlan() {
    m_bRecheckDue = false;
    if (!m_bRunning || m_nNextShot >= m_nShots) return;
    const CPlanCheck now = CheckPlan();
    const std::vector<std::string> added = NewPlanWarnings(m_plan, now);
    m_plan = now;
    if (added.empty()) return;
    SayPlanWarning(JoinPlanWarnings(added));
}

void CTimeLapseSequencer::SayPlanWarning(const std::string& text) {
    m_strHeldWarning = text;
    m_tHoldUntil = m_clock() + kPlanWarningSecs;
    m_view.ShowPlanWarning(text);
}

bool CTimeLapseSequencer::Recover(std::time_t now, std::string* status) {
    if (m_bDropLink) {
        // Not done where the error was reported: that may be the link's own
        // event handling, which must not destroy the link under itself.
        m_bDropLink = false;
        m_host.DisconnectIfConnected();
        if (m_bShotOpen && !m_host.IsBusy()) CloseShot();
    }
    m_host.ConnectIfNeeded();
    if (!m_bRunning) return true;
    if (m_host.IsConnected()) {
        m_tRecoverUntil = 0;
        m_strLastError.clear();
        return false;
    }
    while (m_nNextShot < m_nShots && now >= m_tNextShot) MissShot(m_strLastError);
    if (now >= m_tRecoverUntil) {
        Abandon(m_strLastError.empty() ? kNotConnected : m_strLastError);
        return true;
    }
    *status =
        Format("Reconnecting to camera, %lld secs left, ", m_tRecoverUntil - now) + ShotsLeft();
    return true;
}

void CTimeLapseSequencer::Abandon(const std::string& text) {
    m_bStoppedByError = true;
    if (m_bRunning) {
        StopRunning();
        EndSequence("abandoned after " + std::to_string(m_nShotsTaken) + " shots: " + text);
        m_view.SetStatusText(
            Format("Sequence abandoned due to error after %lld shots", m_nShotsTaken));
    }
    m_view.ShowError(text, "ERROR");
    if (m_bInAbandon) return;
    CFlag handling(m_bInAbandon);
    m_host.ConnectIfNeeded();
}

std::string CTimeLapseSequencer::ShotsLeft() const {
    return Format("%lld shots remaining", m_nShots - m_nNextShot);
}

std::string CTimeLapseSequencer::Countdown(std::time_t now, bool disconnectBetween) {
    const std::time_t remaining = m_tNextShot - now;
    if (remaining < 0) {
        return Format("Running %lld secs late, ", -remaining) + ShotsLeft();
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
    return Format("%lld secs to next shot, ", remaining) + ShotsLeft();
}

void CTimeLapseSequencer::OnCancel() {
    if (m_bRunning) {
        StopRunning();
        EndSequence("stopped by the user after " + std::to_string(m_nShotsTaken) + " shots");
    }
    m_host.ConnectIfNeeded();
}

void CTimeLapseSequencer::AbandonOnError(const std::string& text) {
    if (m_bShotOpen && m_strShotError.empty()) m_strShotError = text;
    if (m_bRunning && m_keepGoing.bEnabled) {
        m_strLastError = text;
        if (!IsRecovering()) m_tRecoverUntil = m_clock() + m_keepGoing.tRetryFor;
        m_bDropLink = true;
        m_view.SetStatusText("Camera error, reconnecting: " + text);
        return;
    }
    Abandon(text);
}
