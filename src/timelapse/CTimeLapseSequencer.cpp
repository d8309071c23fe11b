#include "timelapse/CTimeLapseSequencer.h"

#include <cstdio>
#include <utility>

namespace {

std::string Format(const char* format, long long a) {
    char text[128];
    std::snprintf(text, sizeof text, format, a);
    return text;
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

CTimeLapseSequencer::CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view,
                                         const platform::IClock& clock)
    : m_host(host), m_view(view), m_clock(clock), m_recorder(clock) {}

CTimeLapseSequencer::~CTimeLapseSequencer() {
    if (m_shot.IsOpen()) {
        m_shot.Failed("the sequence ended before it finished");
        CloseShot();
    }
}

void CTimeLapseSequencer::OnStart(int shots, int interval) {
    if (m_bRunning) {
        StopRunning();
        EndSequence(StoppedByUser());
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
    m_recorder.Begin();
    // Two or more shots begin at the first tick; a single shot waits one
    // interval, so the user has time to step away from the camera.
    const std::time_t start = m_clock.Now();
    m_fixed = CFixedShotSchedule(m_recorder.MonotonicOf(start), shots, interval);
    m_recorder.Record().SequenceStarted(CSequenceSchedule{start, shots, interval});
    Begin(m_fixed);
    m_planWatch.Begin(m_nNextShot, m_nShots, m_nInterval);
}

void CTimeLapseSequencer::Resume(const CResumePlan& plan) {
    if (m_bRunning) return;
    m_bStoppedByError = false;
    m_nShots = plan.schedule.nShots;
    m_nInterval = plan.schedule.nInterval;
    m_nShotsTaken = plan.nShotsTaken;
    m_nNextShot = plan.nNextShot;
    // The record's schedule is on the wall clock, the only one that outlives
    // the program; from here on it runs on the monotonic one.
    m_recorder.Begin();
    m_fixed =
        CFixedShotSchedule(m_recorder.MonotonicOf(plan.schedule.tStart), m_nShots, m_nInterval);
    ITimeLapseRecord& record = m_recorder.Record();
    record.SequenceResumed(m_clock.Now(), m_nNextShot + 1);
    for (const CRecordedShot& settled : plan.settled) record.ShotEnded(settled);
    for (const CRecordedShot& missed : plan.missed) record.ShotEnded(missed);
    Begin(m_fixed);
    m_planWatch.Begin(m_nNextShot, m_nShots, m_nInterval);
    // Nobody saw a check before this start: its warnings are said now.
    const std::string warnings = m_planWatch.WarningsAtBegin();
    if (!warnings.empty()) SayPlanWarning(warnings);
}

void CTimeLapseSequencer::Run(IShotSchedule& schedule, int firstShot) {
    if (m_bRunning) return;
    m_bStoppedByError = false;
    m_nShotsTaken = 0;
    m_nNextShot = firstShot;
    m_recorder.Begin();
    Begin(schedule);
    m_planWatch.Off();
}

void CTimeLapseSequencer::Begin(IShotSchedule& schedule) {
    m_pSchedule = &schedule;
    PlanNextShot();
    m_bRunning = true;
    m_shot.IdleFrom(m_clock.MonotonicSecs());
    m_recovery.Stop();
    m_view.SetRunning(true);
}

void CTimeLapseSequencer::Stop(const std::string& text) {
    if (!m_bRunning) return;
    StopRunning();
    EndSequence(text.empty() ? StoppedByUser() : text);
}

void CTimeLapseSequencer::StopRunning() {
    m_bRunning = false;
    m_recovery.Stop();
    m_view.SetRunning(false);
}

std::string CTimeLapseSequencer::StoppedByUser() const {
    return "stopped by the user after " + std::to_string(m_nShotsTaken) + " shots";
}

void CTimeLapseSequencer::EndSequence(const std::string& text) {
    // The end is the last line: a shot still on its way is written first.
    m_recorder.End(text, m_shot.IsOpen());
}

void CTimeLapseSequencer::OnTimer(bool disconnectBetween) {
    if (!m_bRunning) {
        return;
    }
    MeetClockJump();
    const std::int64_t now = m_clock.MonotonicSecs();
    const bool busy = m_host.IsBusy();
    m_shot.TrackIdle(busy, now);
    // A shot that ended without a word (its link went away) is written down.
    if (m_shot.IsOpen() && !busy) CloseShot();

    std::string status;
    if (!ShotsLeft()) {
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
        const std::string held = m_planWatch.Held(now);
        if (!held.empty()) status = held;
    }
    // DoRelease may have reported an error that abandoned the sequence; its
    // message must stay on the status line.
    if (!m_bStoppedByError) {
        m_view.SetStatusText(status);
    }
}

// The schedule's due times are monotonic and stand; the jump is written
// into the record once, and a schedule by the time of day plans again.
void CTimeLapseSequencer::MeetClockJump() {
    const std::int64_t jump = m_recorder.LookForJump();
    if (jump == 0) return;
    m_pSchedule->WallClockJumped(jump, m_clock);
    PlanNextShot();
}

bool CTimeLapseSequencer::ShotIsDue(std::int64_t now) const {
    // The camera must have been idle for a while (two ticks after the shot
    // was seen finished) so it has settled before the next release.
    return m_shot.Settled(now) && now >= m_tNextShot;
}

void CTimeLapseSequencer::PlanNextShot() {
    const CDueShot next = m_pSchedule->Due(m_nNextShot, m_clock);
    m_bNextDue = next.bDue;
    m_tNextShot = next.tDue;
}

void CTimeLapseSequencer::AdvanceSchedule() {
    // The schedule is fixed at Start: a late shot does not move the later ones.
    ++m_nNextShot;
    PlanNextShot();
}

void CTimeLapseSequencer::TakeShot(std::int64_t now) {
    if (!m_host.IsConnected()) {
        if (m_recovery.Policy().bEnabled) {
            // The link did not come back in time: this shot is lost, the
            // sequence reconnects and goes on with the next one.
            MissShot(m_recovery.LastErrorOr(kNotConnected));
            m_recovery.Start(now);
            return;
        }
        // Counted and handed to the Release flow, which does nothing
        // without a link: no picture, so the record has it as missed.
        ++m_nShotsTaken;
        MissShot(kNotConnected);
        m_host.DoRelease();
        return;
    }
    m_shot.Open(m_nNextShot + 1, m_recorder.WallOf(m_tNextShot), m_clock.Now());
    ++m_nShotsTaken;
    AdvanceSchedule();
    m_host.DoRelease();
    // Refused before the shutter opened, and already ended.
    if (m_shot.IsOpen() && !m_host.IsBusy()) {
        CloseShot();
    } else if (m_shot.IsOpen()) {
        m_recorder.Record().ShotReleased(m_shot.OnItsWay(m_host.PictureOnItsWay()));
    }
}

void CTimeLapseSequencer::MissShot(const std::string& reason) {
    CRecordedShot missed;
    missed.nShot = m_nNextShot + 1;
    missed.tDue = m_recorder.WallOf(m_tNextShot);
    missed.strOutcome = "missed: " + reason;
    AdvanceSchedule();
    m_recorder.Record().ShotEnded(missed);
}

void CTimeLapseSequencer::ShotSaved(const std::string& file) {
    m_shot.Saved(file, m_clock.Now());
}

void CTimeLapseSequencer::ShotEnded(const std::string& error) {
    if (!m_shot.IsOpen()) return;
    if (!error.empty()) m_shot.Failed(error);
    CloseShot();
}

void CTimeLapseSequencer::CloseShot() {
    m_recorder.Record().ShotEnded(m_shot.Close());
    m_recorder.WriteHeldEnd();
    if (!m_shot.LastSaved()) return;
    // A stopped sequence, or one with no shot left, has nothing to warn about.
    const std::string added =
        m_planWatch.AfterShot(m_bRunning && ShotsLeft() ? m_nNextShot : m_nShots);
    if (!added.empty()) SayPlanWarning(added);
}

void CTimeLapseSequencer::SayPlanWarning(const std::string& text) {
    m_planWatch.Hold(text, m_clock.MonotonicSecs() + kPlanWarningSecs);
    m_view.ShowPlanWarning(text);
}

bool CTimeLapseSequencer::Recover(std::int64_t now, std::string* status) {
    if (m_recovery.TakeDropLink()) {
        // Not done where the error was reported: that may be the link's own
        // event handling, which must not destroy the link under itself.
        m_host.DisconnectIfConnected();
        if (m_shot.IsOpen() && !m_host.IsBusy()) CloseShot();
    }
    if (m_recovery.TryDue(now)) {
        m_host.ConnectIfNeeded();
        if (!m_bRunning) return true;
        if (!m_host.IsConnected()) m_recovery.TryFailed(now);
    }
    if (m_host.IsConnected()) {
        m_recovery.Stop();
        return false;
    }
    while (ShotsLeft() && now >= m_tNextShot) MissShot(m_recovery.LastError());
    if (m_recovery.OutOfTime(now)) {
        Abandon(m_recovery.LastErrorOr(kNotConnected));
        return true;
    }
    const std::string left = ShotsLeftText();
    *status =
        m_recovery.Policy().Forever()
            ? "Reconnecting to camera" + (left.empty() ? "" : ", " + left)
            : Format("Reconnecting to camera, %lld secs left, ", m_recovery.SecsLeft(now)) + left;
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

std::string CTimeLapseSequencer::ShotsLeftText() const {
    const int left = m_pSchedule->ShotsLeft(m_nNextShot);
    return left == IShotSchedule::kOpenEnded ? "" : Format("%lld shots remaining", left);
}

std::string CTimeLapseSequencer::Countdown(std::int64_t now, bool disconnectBetween) {
    const std::int64_t remaining = m_tNextShot - now;
    const std::string left = ShotsLeftText();
    const std::string tail = left.empty() ? "" : ", " + left;
    if (remaining < 0) {
        return Format("Running %lld secs late", -remaining) + tail;
    }
    if (m_host.IsConnected()) {
        if (disconnectBetween && remaining >= kDisconnectAtLeast && m_shot.Settled(now)) {
            m_host.DisconnectIfConnected();
        }
    } else if (remaining <= kReconnectWithin) {
        // Retried at every tick until the link is back.
        m_host.ConnectIfNeeded();
    }
    return Format("%lld secs to next shot", remaining) + tail;
}

void CTimeLapseSequencer::OnCancel() {
    Stop();
    m_host.ConnectIfNeeded();
}

void CTimeLapseSequencer::AbandonOnError(const std::string& text) {
    m_shot.Failed(text);
    if (m_bRunning && m_recovery.Policy().bEnabled) {
        m_recovery.SetLastError(text);
        m_recovery.Start(m_clock.MonotonicSecs());
        m_recovery.DropLinkFirst();
        m_view.SetStatusText("Camera error, reconnecting: " + text);
        return;
    }
    Abandon(text);
}
