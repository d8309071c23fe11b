// The time-lapse engine: at every tick of a one-second timer it decides
// whether to release, drop the camera link between distant shots or
// restore it, and what the status line says. It knows the main window only
// through ITimeLapseHost and its own window through ITimeLapseView, and
// keeps time on the clock it is handed: intervals and waits on its
// monotonic face, the record's times on its wall face. Every shot, missed
// or taken, goes to an ITimeLapseRecord when it ends, with the start and
// the end of the sequence and every jump of the wall clock.
//
// Its parts: the schedule it asks for the next due time (IShotSchedule: N
// shots every S seconds, or one of the caller's), the state of the shot on
// its way (CShotState), its record (CSequenceRecorder), keep-going
// (CRecovery) and the plan check (CPlanWatch).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "timelapse/CFixedShotSchedule.h"
#include "timelapse/CKeepGoing.h"
#include "timelapse/CPlanWatch.h"
#include "timelapse/CRecordedShot.h"
#include "timelapse/CRecovery.h"
#include "timelapse/CSequenceRecorder.h"
#include "timelapse/CShotState.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/IShotSchedule.h"
#include "timelapse/ITimeLapseHost.h"
#include "timelapse/ITimeLapseRecord.h"
#include "timelapse/ITimeLapseView.h"
#include "timelapse/PlanResume.h"

class CTimeLapseSequencer {
public:
    using PlanInputFn = CPlanWatch::PlanInputFn;

    // `clock` must outlive the sequencer.
    CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view, const platform::IClock& clock);
    // A shot still on its way is written down as it stands.
    ~CTimeLapseSequencer();
    CTimeLapseSequencer(const CTimeLapseSequencer&) = delete;
    CTimeLapseSequencer& operator=(const CTimeLapseSequencer&) = delete;

    // Where the sequences write their record (none by default); it must
    // outlive the sequencer. May change between two shots.
    void SetRecord(ITimeLapseRecord* record) { m_recorder.SetRecord(record); }
    // What an error does: abandon (the default), or reconnect and go on
    // for a while or for ever.
    void SetKeepGoing(const CKeepGoing& keepGoing) { m_recovery.SetPolicy(keepGoing); }
    // With a plan input, the plan of N shots every S seconds is checked as
    // a sequence starts and again once its first shot has saved its
    // pictures (the camera's own shot time and picture size replacing the
    // typical ones); a problem that only the second check finds is said
    // once (ITimeLapseView's ShowPlanWarning) in the words of the check
    // before Start.
    void SetPlanInput(PlanInputFn planInput) { m_planWatch.SetPlanInput(std::move(planInput)); }

    // The Start/Stop button: stops a running sequence, otherwise starts one
    // of `shots` shots every `interval` seconds.
    void OnStart(int shots, int interval);
    // Goes on with an interrupted sequence on its original schedule; the
    // plan's missed shots are recorded first. With a plan input, the plan
    // check's warnings for the shots left are said as it starts.
    void Resume(const CResumePlan& plan);
    // Runs on a schedule of the caller's (it must outlive the run), its
    // shots numbered from `firstShot` + 1. Nothing is written to the record
    // as it starts: the caller writes its own start or resumption first.
    // Stop() ends it.
    void Run(IShotSchedule& schedule, int firstShot = 0);
    // Ends a running sequence with `text` as the record's end ("" says it
    // was stopped by the user), as Stop does but without a status or a
    // reconnection.
    void Stop(const std::string& text = "");
    // The caller's schedule changed its plan (a station's new day): the next
    // shot's due time is asked for again.
    void ScheduleChanged() {
        if (m_bRunning) PlanNextShot();
    }
    // One tick of the one-second timer. `disconnectBetween` is the state of
    // the "Disconnect between shots" checkbox, read at every tick.
    void OnTimer(bool disconnectBetween);
    // The dialog is closing: stops a running sequence and reconnects.
    void OnCancel();
    // A camera error while the dialog is open: abandons the sequence, shows
    // the error and reconnects; with keep-going on, the sequence goes on
    // reconnecting instead.
    void AbandonOnError(const std::string& text);

    // What the front end saw of the shot in progress: a file saved (a host
    // path), and the shot's end with its error text ("" when it went well).
    void ShotSaved(const std::string& file);
    void ShotEnded(const std::string& error);

    bool IsRunning() const { return m_bRunning; }
    int ShotsTaken() const { return m_nShotsTaken; }
    // Shots whose time has come, taken or missed.
    int ShotsDue() const { return m_nNextShot; }
    bool StoppedByError() const { return m_bStoppedByError; }
    // Reconnecting after an error, with keep-going on.
    bool IsRecovering() const { return m_recovery.Active(); }
    // Seconds on the monotonic clock to the next shot (negative: late);
    // meaningless when no sequence runs.
    std::int64_t SecsToNextShot() const { return m_tNextShot - m_clock.MonotonicSecs(); }

    static constexpr const char* kNoShotsError =
        "Error: you must specify at least 1 shot in the sequence";
    static constexpr const char* kNotConnected = "not connected to camera";
    // The record's end line of a sequence that took all its shots.
    static constexpr const char* kCompletedEnd = "completed";
    // Time left to the next shot from which the link may be dropped, and up
    // to which it is restored.
    static constexpr std::int64_t kDisconnectAtLeast = 120;
    static constexpr std::int64_t kReconnectWithin = 15;
    // How long a warning of the second plan check stays on the status line.
    static constexpr std::int64_t kPlanWarningSecs = 10;

private:
    void Begin(IShotSchedule& schedule);
    void StopRunning();
    void EndSequence(const std::string& text);
    std::string StoppedByUser() const;
    void MeetClockJump();
    bool ShotsLeft() const { return m_bNextDue; }
    bool ShotIsDue(std::int64_t now) const;
    void PlanNextShot();
    void AdvanceSchedule();
    void TakeShot(std::int64_t now);
    void MissShot(const std::string& reason);
    void CloseShot();
    bool Recover(std::int64_t now, std::string* status);
    void Abandon(const std::string& text);
    std::string Countdown(std::int64_t now, bool disconnectBetween);
    void SayPlanWarning(const std::string& text);
    std::string ShotsLeftText() const;

    ITimeLapseHost& m_host;
    ITimeLapseView& m_view;
    const platform::IClock& m_clock;
    CSequenceRecorder m_recorder;
    CShotState m_shot;
    CRecovery m_recovery;
    CPlanWatch m_planWatch;

    // The schedule in force: m_fixed for N shots every S seconds, or the
    // caller's.
    CFixedShotSchedule m_fixed;
    IShotSchedule* m_pSchedule = &m_fixed;
    int m_nShots = 1;
    int m_nInterval = 10;
    int m_nNextShot = 0;           // shots whose time has come: taken or missed
    bool m_bNextDue = false;       // a shot is left
    std::int64_t m_tNextShot = 0;  // its due time, monotonic seconds
    int m_nShotsTaken = 0;         // handed to the Release flow

    bool m_bRunning = false;  // the one-second timer is on
    // While set, timer ticks leave the status line alone, so the reason a
    // sequence was abandoned stays visible until the next Start.
    bool m_bStoppedByError = false;
    // An error is being handled: a report from the reconnection it makes
    // is shown, but does not reconnect again.
    bool m_bInAbandon = false;
};
