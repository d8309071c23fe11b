// The schedule of a time-lapse sequence: when to release, when to drop the
// camera link between distant shots and when to restore it, and what the
// status line says. Driven by the window's one-second timer; knows the
// main window only through ITimeLapseHost and its own window through
// ITimeLapseView.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "timelapse/ITimeLapseHost.h"
#include "timelapse/ITimeLapseView.h"

class CTimeLapseSequencer {
public:
    using ClockFn = std::function<std::time_t()>;

    // `clock` gives the wall time in whole seconds, as time() does.
    CTimeLapseSequencer(ITimeLapseHost& host, ITimeLapseView& view, ClockFn clock);

    // The Start/Stop button: stops a running sequence, otherwise starts one
    // of `shots` shots every `interval` seconds.
    void OnStart(int shots, int interval);
    // One tick of the one-second timer. `disconnectBetween` is the state of
    // the "Disconnect between shots" checkbox, read at every tick.
    void OnTimer(bool disconnectBetween);
    // The dialog is closing: stops a running sequence and reconnects.
    void OnCancel();
    // A camera error while the dialog is open: abandons the sequence, shows
    // the error and reconnects.
    void AbandonOnError(const std::string& text);

    bool IsRunning() const { return m_bRunning; }
    int ShotsTaken() const { return m_nShotsTaken; }
    bool StoppedByError() const { return m_bStoppedByError; }

    static constexpr const char* kNoShotsError =
        "Error: you must specify at least 1 shot in the sequence";
    // Time left to the next shot from which the link may be dropped, and up
    // to which it is restored.
    static constexpr std::time_t kDisconnectAtLeast = 120;
    static constexpr std::time_t kReconnectWithin = 15;

private:
    void Start(int shots, int interval);
    void StopRunning();
    void TrackIdle(bool busy, std::time_t now);
    bool ShotIsDue(std::time_t now) const;
    std::string Countdown(std::time_t now, bool disconnectBetween);

    ITimeLapseHost& m_host;
    ITimeLapseView& m_view;
    ClockFn m_clock;

    int m_nShots = 1;
    int m_nInterval = 10;
    bool m_bRunning = false;  // the one-second timer is on
    int m_nShotsTaken = 0;
    std::time_t m_tStart = 0;
    std::time_t m_tNextShot = 0;
    // When the camera starts to count as idle; 0 while a shot is in progress.
    std::time_t m_tIdleSince = 0;
    // While set, timer ticks leave the status line alone, so the reason a
    // sequence was abandoned stays visible until the next Start.
    bool m_bStoppedByError = false;
};
