// The schedule of a time-lapse sequence: when to release, when to drop the
// camera link between distant shots and when to restore it, and what the
// status line says. Driven by the window's one-second timer; knows the
// main window only through ITimeLapseHost and its own window through
// ITimeLapseView. Every shot, missed or taken, goes to an ITimeLapseRecord
// when it ends, with the start and the end of the sequence.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "timelapse/CKeepGoing.h"
#include "timelapse/CRecordedShot.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/ITimeLapseHost.h"
#include "timelapse/ITimeLapseRecord.h"
#include "timelapse/ITimeLapseView.h"
#include "timelapse/PlanResume.h"

class CTimeLapseSequencer {
public:
    using ClockFn = std::function<std::time_t()>;
    // What the plan check needs to know for `shots` shots every `interval`
    // seconds, as things stand now.
    using PlanInputFn = std::function<CPlanInput(int shots, int interval)>;

    // `clock` gives the wall time in whole seconds, as time() does.
    CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view, ClockFn clock);
    // A shot still on its way is written down as it stands.
    ~CTimeLapseSequencer();
    CTimeLapseSequencer(const CTimeLapseSequencer&) = delete;
    CTimeLapseSequencer& operator=(const CTimeLapseSequencer&) = delete;

    // Where the sequences write their record (none by default); it must
    // outlive the sequencer.
    void SetRecord(ITimeLapseRecord* record) { m_pRecord = record; }
    void SetKeepGoing(const CKeepGoing& keepGoing) { m_keepGoing = keepGoing; }
    // With a plan input, the plan is checked as a sequence starts and again
    // once its first shot has saved its pictures (the camera's own shot
    // time and picture size replacing the typical ones); a problem that
    // only the second check finds is said once (ITimeLapseView's
    // ShowPlanWarning) in the words of the check before Start.
    void SetPlanInput(PlanInputFn planInput) { m_planInput = std::move(planInput); }

    // The Start/Stop button: stops a running sequence, otherwise starts one
    // of `shots` shots every `interval` seconds.
    void OnStart(int shots, int interval);
    // Goes on with an interrupted sequence on its original schedule; the
    // plan's missed shots are recorded first. With a plan input, the plan
    // check's warnings for the shots left are said as it starts.
    void Resume(const CResumePlan& plan);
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
    bool StoppedByError() const { return m_bStoppedByError; }
    // Reconnecting after an error, with keep-going on.
    bool IsRecovering() const { return m_tRecoverUntil != 0; }

    static constexpr const char* kNoShotsError =
        "Error: you must specify at least 1 shot in the sequence";
    static constexpr const char* kNotConnected = "not connected to camera";
    // The record's end line of a sequence that took all its shots.
    static constexpr const char* kCompletedEnd = "completed";
    // Time left to the next shot from which the link may be dropped, and up
    // to which it is restored.
    static constexpr std::time_t kDisconnectAtLeast = 120;
    static constexpr std::time_t kReconnectWithin = 15;
    // How long a warning of the second plan check stays on the status line.
    static constexpr std::time_t kPlanWarningSecs = 10;

private:
    CSequenceSchedule Schedule() const;
    void Begin(std::time_t now);
    void StopRunning();
    void EndSequence(const std::string& text);
    void TrackIdle(bool busy, std::time_t now);
    bool ShotIsDue(std::time_t now) const;
    void AdvanceSchedule();
    void TakeShot(std::time_t now);
    void MissShot(const std::string& reason);
    void CloseShot();
    bool Recover(std::time_t now, std::string* status);
    void Abandon(const std::string& text);
    std::string Countdown(std::time_t now, bool disconnectBetween);
    CPlanCheck CheckPlan() const;
    void RecheckPlan();
    void SayPlanWarning(const std::string& text);
    std::string ShotsLeft() const;

    ITimeLapseHost& m_host;
    ITimeLapseView& m_view;
    ClockFn m_clock;
    ITimeLapseRecord* m_pRecord = nullptr;
    CKeepGoing m_keepGoing;

    int m_nShots = 1;
    int m_nInterval = 10;
    bool m_bRunning = false;  // the one-second timer is on
    int m_nShotsTaken = 0;    // handed to the Release flow
    int m_nNextShot = 0;      // shots whose time has come: taken or missed
    std::time_t m_tStart = 0;
    std::time_t m_tNextShot = 0;
    // When the camera starts to count as idle; 0 while a shot is in progress.
    std::time_t m_tIdleSince = 0;
    // While set, timer ticks leave the status line alone, so the reason a
    // sequence was abandoned stays visible until the next Start.
    bool m_bStoppedByError = false;
    // An error is being handled: a report from the reconnection it makes
    // is shown, but does not reconnect again.
    bool m_bInAbandon = false;

    // The shot released and not yet written down.
    bool m_bShotOpen = false;
    CRecordedShot m_shot;
    std::string m_strShotError;
    // How the sequence ended, written once its last shot is.
    std::string m_strPendingEnd;

    // Keep-going: until when to go on reconnecting (0: not reconnecting),
    // whether the link must be dropped first, and the last error.
    std::time_t m_tRecoverUntil = 0;
    bool m_bDropLink = false;
    std::string m_strLastError;

    // The plan check: its input, the shot this run began with, the last
    // verdict, whether the first shot's check is still to come, and the
    // warning held on the status line until when.
    PlanInputFn m_planInput;
    int m_nFirstShotOfRun = 0;
    CPlanCheck m_plan;
    bool m_bRecheckDue = false;
    std::string m_strHeldWarning;
    std::time_t m_tHoldUntil = 0;
};
