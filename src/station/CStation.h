// The station's shooting loop: at every Tick it looks for a jump of the
// wall clock and a new day (the day is planned again, the jump recorded
// once), reaps the hooks, gives up on a shot the camera stopped answering,
// fires or misses the slots that are due (every missed one recorded with
// its reason), keeps the camera connected while a window is near (retrying
// with a back-off no longer than the window's interval, resetting its USB
// device after several tries without an answer) and lets it go for long
// gaps, keeps the storage floor, and says what it does (record, log,
// status file, systemd). Intervals and waits are on the monotonic face of
// the clock it is handed, windows on its wall face, so tests run days of a
// station on a hand-moved clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CWallClockWatch.h"
#include "platform/Clock.h"
#include "station/CHookRunner.h"
#include "station/CStationFile.h"
#include "station/CStationRecord.h"
#include "station/CStationSchedule.h"
#include "station/CStationShooter.h"
#include "station/CStationStatus.h"
#include "station/CSystemdNotifier.h"

class CStation {
public:
    // What the station cannot do itself: reset a camera's USB device (the
    // node of its port, "" when the port is not known: the simulated
    // camera), so tests can watch it.
    using UsbResetFn = std::function<bool(std::string* node, std::string* error)>;

    // Everything handed in must outlive the station.
    CStation(const CStationFile& file, const platform::IClock& clock, CStationShooter& shooter,
             CSystemdNotifier& notifier);
    ~CStation();
    CStation(const CStation&) = delete;
    CStation& operator=(const CStation&) = delete;

    void SetUsbReset(UsbResetFn reset) { m_usbReset = std::move(reset); }

    // Takes the station's lock (one station per folder), makes the folders,
    // plans the day, opens today's record (going on with it after a stop)
    // and tells systemd it is ready. False, with `error`, when the station
    // cannot run.
    bool Start(std::string* error);
    // One pass of the loop.
    void Tick();
    // When the next pass is wanted, on the monotonic clock (ms).
    std::int64_t NextWakeMs() const;
    // Ends the run: the record's end line (`why`), the status says stopped.
    // The caller lets the shot on its way end first (ShotOnItsWay).
    void Stop(const std::string& why);
    bool ShotOnItsWay() const { return m_bShotOpen; }

    // What the web page may ask: a shot at once (outside the plan), pause
    // (slots are missed, "paused") and resume.
    void ShootNow() { m_bShootNow = true; }
    void Pause();
    void Resume();

    const CStationStatus& Status() const { return m_status; }
    const CStationRecord& Record() const { return m_record; }
    const CStationSchedule& Schedule() const { return m_schedule; }
    // Where the status file, the lock and the web page's token live.
    const std::string& StateFolder() const { return m_strStateFolder; }

    // How long a shot may go unanswered before it is given up.
    static constexpr std::int64_t kShotLimitMs = 120 * 1000;
    // The camera is connected this long before a window's first slot.
    static constexpr std::time_t kConnectLead = 15;
    // The loop passes at least this often (the watchdog, the hooks).
    static constexpr std::int64_t kMaxSleepMs = 1000;

private:
    void OnWallClockJump(std::int64_t jumpMs, std::time_t now);
    void OpenRecordForToday(std::time_t now, bool newDay);
    void HandleDueSlots(std::time_t now, std::int64_t mono);
    void Fire(const CStationSlot& slot, std::time_t now, std::int64_t mono);
    void Miss(const CStationSlot& slot, const std::string& reason);
    std::string WhyNotConnected() const;
    bool TryConnect(std::int64_t mono);
    void ConnectionFailed(std::int64_t mono, const std::string& why);
    void ManageConnection(std::time_t now, std::int64_t mono);
    void CheckHungShot(std::int64_t mono);
    bool EnoughSpace(std::time_t now);
    void OnSaved(const std::string& hostPath);
    void OnShotEnded(const std::string& error);
    void OnCameraError(const std::string& text);
    void RunHooks(const CRecordedShot& shot, const std::string& error);
    std::int64_t BackOffCapMs(std::time_t now) const;
    void UpdateStatus(std::time_t now);
    void WriteStatusFile();
    std::string RecordName(const std::string& hostPath) const;

    const CStationFile& m_file;
    const platform::IClock& m_clock;
    CStationShooter& m_shooter;
    CSystemdNotifier& m_notifier;
    UsbResetFn m_usbReset;
    platform::CWallClockWatch m_watch;
    CStationSchedule m_schedule;
    CStationRecord m_record;
    CHookRunner m_hooks;
    std::string m_strStateFolder;
    int m_lockFd = -1;

    CStationSlot m_slot;  // the next slot not yet fired or missed
    bool m_bShootNow = false;
    bool m_bPaused = false;

    // The shot on its way.
    bool m_bShotOpen = false;
    CRecordedShot m_shot;
    std::string m_strShotError;
    std::int64_t m_tShotStartMs = 0;
    const CPlannedWindow* m_pShotWindow = nullptr;

    // The connection: when to try next, how long the wait grows, tries
    // without an answer in a row, why the last one failed.
    std::int64_t m_tNextConnectMs = 0;
    std::int64_t m_nBackOffMs = 1000;
    int m_nSilentTries = 0;
    std::string m_strProblem;
    bool m_bDropLink = false;

    // Storage: why shooting stopped ("" while above the floor).
    std::string m_strStorage;

    // Today's tallies for the status.
    long long m_nBytesToday = 0;
    std::time_t m_tStarted = 0;
    CStationStatus m_status;
    std::string m_strStatusWritten;
};
