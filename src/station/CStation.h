// The station's shooting loop over the time-lapse engine (the window's and
// the command line's own), on an open-ended schedule of the day's windows
// that never gives up: a lost or silent camera is reconnected with a
// back-off no longer than the shortest interval, every shot it misses is
// recorded with its reason. Around the engine the station keeps what is
// its own: one record per day (a new day's record at midnight), the
// profile of the window in force before each release, the storage floor,
// a USB reset of a camera that stopped answering several times in a row, a
// shot the camera never finishes given up, latest.jpg, the hooks, the
// status file, the log and systemd. Intervals and waits are on the
// monotonic face of the clock it is handed, windows on its wall face, so
// tests run days of a station on a hand-moved clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "station/CDayMovie.h"
#include "station/CHookRunner.h"
#include "station/CStationCardFetch.h"
#include "station/CStationFile.h"
#include "station/CStationRecord.h"
#include "station/CStationSchedule.h"
#include "station/CStationShooter.h"
#include "station/CStationStatus.h"
#include "station/CSystemdNotifier.h"
#include "station/StorageFloor.h"
#include "timelapse/CTimeLapseSequencer.h"
#include "timelapse/ITimeLapseHost.h"
#include "timelapse/ITimeLapseRecord.h"
#include "timelapse/ITimeLapseView.h"

class CStation : private ITimeLapseHost, private ITimeLapseView, private ITimeLapseRecord {
public:
    // Resets the camera's USB device: the node of its port ("" when there
    // is none, as for the simulated camera) and why it failed.
    using UsbResetFn = std::function<bool(std::string* node, std::string* error)>;

    // Everything handed in must outlive the station.
    CStation(const CStationFile& file, const platform::IClock& clock, CStationShooter& shooter,
             CSystemdNotifier& notifier);
    ~CStation() override;
    CStation(const CStation&) = delete;
    CStation& operator=(const CStation&) = delete;

    void SetUsbReset(UsbResetFn reset) { m_usbReset = std::move(reset); }
    // A real camera's card, read at every connection for the pictures of
    // shots the cable cut (none for the simulated camera, which has no card).
    void SetCardFetch(std::unique_ptr<CStationCardFetch> fetch) { m_pCardFetch = std::move(fetch); }

    // Takes the station's lock (one station per folder), makes the folders,
    // plans the day, opens today's record (going on with it after a stop),
    // starts the engine and tells systemd it is ready. False, with `error`,
    // when the station cannot run.
    bool Start(std::string* error);
    // One pass of the loop (the engine's one-second tick among it).
    void Tick();
    // When the next pass is wanted, on the monotonic clock (ms).
    std::int64_t NextWakeMs() const;
    // Ends the run: the record's end line (`why`), the status says stopped.
    // The caller lets the shot on its way end first (ShotOnItsWay).
    void Stop(const std::string& why);
    bool ShotOnItsWay() const { return m_shooter.IsBusy(); }

    // What the web page may ask: a shot at once (outside the plan), pause
    // (slots are missed, "paused") and resume.
    void ShootNow() { m_bShootNow = true; }
    void Pause();
    void Resume();

    const CStationStatus& Status() const { return m_status; }
    const CStationRecord& Record() const { return m_record; }
    const CStationSchedule& Schedule() const { return m_schedule; }
    const CDayMovie& DayMovie() const { return m_movie; }
    // Where the status file, the lock and the web page's token live.
    const std::string& StateFolder() const { return m_strStateFolder; }

    // How long a shot may go unanswered before it is given up.
    static constexpr std::int64_t kShotLimitMs = 120 * 1000;
    // The engine's tick.
    static constexpr std::int64_t kTickMs = 1000;

private:
    // ITimeLapseHost: the engine's shots, through the station's gates.
    bool IsBusy() const override { return m_shooter.IsBusy(); }
    bool IsConnected() const override { return m_shooter.IsConnected(); }
    void DoRelease() override;
    std::string PictureOnItsWay() const override { return m_shooter.PictureOnItsWay(); }
    void ConnectIfNeeded() override;
    void DisconnectIfConnected() override;
    // ITimeLapseView: the engine's status line.
    void SetStatusText(const std::string& text) override { m_strEngineStatus = text; }
    void SetRunning(bool) override {}
    void ShowError(const std::string& text, const std::string& caption) override;
    void ShowPlanWarning(const std::string& text) override;
    // ITimeLapseRecord: the day's record, with the hooks run as a shot ends.
    void SequenceStarted(const CSequenceSchedule&) override {}
    void SequenceResumed(std::time_t, int) override {}
    void ShotReleased(const CRecordedShot& shot) override;
    void ShotEnded(const CRecordedShot& shot) override;
    void WallClockJumped(std::time_t now, std::int64_t jumpSecs) override;
    void SequenceEnded(std::time_t now, const std::string& text) override;

    void OpenRecordForToday(std::time_t now, bool newDay);
    void RollToNewDay(std::time_t now);
    void OnSkipped(const CStationSlot& slot);
    void KeepShotWindow(const CPlannedWindow* window);
    void ResetUsbIfSilent();
    void FetchFromCard();
    void CheckHungShot(std::int64_t mono);
    bool EnoughSpace(std::time_t now);
    void OnSaved(const std::string& hostPath);
    void OnShotEnded(const std::string& error);
    void OnCameraError(const std::string& text);
    void RunHooks(const CRecordedShot& shot, const std::string& error);
    void UpdateStatus(std::time_t now);
    void WriteStatusFile();
    std::string DayFolderNow() const;
    std::string RecordName(const std::string& path) const;

    const CStationFile& m_file;
    const platform::IClock& m_clock;
    CStationShooter& m_shooter;
    CSystemdNotifier& m_notifier;
    UsbResetFn m_usbReset;
    std::unique_ptr<CStationCardFetch> m_pCardFetch;
    CStationSchedule m_schedule;
    CStationRecord m_record;
    CHookRunner m_hooks;
    CDayMovie m_movie;
    CTimeLapseSequencer m_sequencer;
    std::string m_strStateFolder;
    int m_lockFd = -1;
    std::int64_t m_tNextTickMs = 0;

    bool m_bShootNow = false;
    // The shot asked for outside the plan, while it is on its way.
    bool m_bAskedOpen = false;
    CRecordedShot m_asked;
    bool m_bPaused = false;
    // The shot in progress: when it was released, the window it is of.
    std::int64_t m_tShotStartMs = 0;
    int m_nShotWindow = 0;  // from 1; 0: none
    std::string m_strShotProfile;
    // Tries in a row the camera did not answer (connections, shots).
    int m_nSilentTries = 0;
    bool m_bEverConnected = false;
    std::string m_strProblem;
    std::string m_strEngineStatus;
    // Storage: why shooting stopped ("" while above the floor), and where
    // the removal of the oldest pictures goes on.
    std::string m_strStorage;
    CRemovalCursor m_removal;

    long long m_nBytesToday = 0;
    std::time_t m_tStarted = 0;
    CStationStatus m_status;
    std::string m_strStatusWritten;
};
