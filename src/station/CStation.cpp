#include "station/CStation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/PublishLatest.h"
#include "station/StationLog.h"
#include "station/StorageFloor.h"
#include "storage/FormatSize.h"
#include "timelapse/RecordTime.h"

namespace {

// Hooks running at once, at most.
constexpr int kMaxHooks = 4;
// The longest wait between two connection attempts, whatever the interval.
constexpr std::int64_t kMaxBackOffMs = 300 * 1000;

std::string SizeText(long long bytes) {
    return FormatSize64(bytes < 0 ? 0 : bytes / 1024);
}

bool MakeFolders(const std::string& path, std::string* error) {
    std::string partial;
    for (size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        partial = path.substr(0, at);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = partial + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = path + ": not a folder";
        return false;
    }
    return true;
}

std::string DayFolder(const std::string& folder, const platform::LocalDate& date) {
    const std::string text = FormatDate(date);  // YYYY-MM-DD
    return folder + "/" + text.substr(0, 4) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2);
}

std::string WindowsText(size_t count) {
    return std::to_string(count) + (count == 1 ? " window" : " windows");
}

long long FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (long long)info.st_size : 0;
}

}  // namespace

CStation::CStation(const CStationFile& file, const platform::IClock& clock,
                   CStationShooter& shooter, CSystemdNotifier& notifier)
    : m_file(file),
      m_clock(clock),
      m_shooter(shooter),
      m_notifier(notifier),
      m_watch(clock),
      m_schedule(file),
      m_hooks(std::int64_t(file.nHookTimeout) * 1000, kMaxHooks,
              [this](const std::string& text) {
                  StationLog(StationLogLevel::kWarning, text);
                  m_record.Event("hook", m_clock.Now(), text);
              }),
      m_strStateFolder(file.strStateFolder.empty() ? file.strFolder + "/.station"
                                                   : file.strStateFolder) {
    m_shooter.SetReports({
        [this](const std::string& path) { OnSaved(path); },
        [this](const std::string& error) { OnShotEnded(error); },
        [this](const std::string& text) { OnCameraError(text); },
        [](const std::string& text) { StationLog(StationLogLevel::kInfo, text); },
    });
}

CStation::~CStation() {
    if (m_lockFd >= 0) ::close(m_lockFd);
}

bool CStation::Start(std::string* error) {
    if (!MakeFolders(m_file.strFolder, error) || !MakeFolders(m_strStateFolder, error))
        return false;
    const std::string lock = m_strStateFolder + "/station.lock";
    m_lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        *error = m_lockFd < 0 ? lock + ": " + std::strerror(errno)
                              : "another station runs on " + m_file.strFolder;
        return false;
    }
    const std::time_t now = m_clock.Now();
    m_tStarted = now;
    m_schedule.Plan(now);
    m_watch.Reset();
    OpenRecordForToday(now, false);
    if (!m_record.IsOpen()) {
        *error = m_record.WriteError().empty() ? "today's record cannot be written"
                                               : m_record.WriteError();
        return false;
    }
    m_slot = m_schedule.SlotFrom(now);
    UpdateStatus(now);
    const std::string ready = "planned " + FormatDate(m_schedule.Today().date) + ": " +
                              WindowsText(m_schedule.Today().windows.size());
    StationLog(StationLogLevel::kInfo, "station " + m_file.strPath + " " + ready);
    m_notifier.Ready(ready);
    return true;
}

void CStation::OpenRecordForToday(std::time_t now, bool newDay) {
    const platform::LocalDate date = m_schedule.Today().date;
    const std::string folder = DayFolder(m_file.strFolder, date);
    std::string error;
    if (!MakeFolders(folder, &error)) {
        StationLog(StationLogLevel::kError, "the day's folder cannot be made: " + error);
        return;
    }
    const std::string start = "station " + m_file.strPath + ": " +
                              WindowsText(m_schedule.Today().windows.size()) + " today" +
                              (newDay ? " (a new day)" : "");
    if (!m_record.Open(folder + "/" + CStationRecord::NameFor(date), now, start, &error))
        StationLog(StationLogLevel::kError, "the day's record cannot be written: " + error);
    m_nBytesToday = 0;
    for (const CRecordedShot& shot : m_record.Day().shots)
        if (shot.Saved())
            for (const std::string& name : shot.files)
                m_nBytesToday += FileBytes(folder + "/" + name);
}

void CStation::OnWallClockJump(std::int64_t jumpMs, std::time_t now) {
    const std::int64_t secs = jumpMs / 1000;
    StationLog(StationLogLevel::kWarning,
               "the wall clock jumped by " + std::to_string(secs) + " s: the day is planned again");
    const bool newDay = !(LocalDateOf(now).nDay == m_schedule.Today().date.nDay &&
                          LocalDateOf(now).nMonth == m_schedule.Today().date.nMonth &&
                          LocalDateOf(now).nYear == m_schedule.Today().date.nYear);
    if (!newDay) m_record.WallClockJumped(now, secs);
    m_schedule.Plan(now);
    if (newDay) {
        m_record.SequenceEnded(now, "the wall clock jumped to another day");
        OpenRecordForToday(now, true);
        m_record.WallClockJumped(now, secs);
    }
    // The slots whose time the jump passed are gone; no slot comes twice.
    m_slot = m_schedule.SlotFrom(now);
}

void CStation::Tick() {
    const std::time_t now = m_clock.Now();
    const std::int64_t mono = m_clock.MonotonicMs();
    m_shooter.Pump();
    if (const std::int64_t jump = m_watch.Look(); jump != 0) OnWallClockJump(jump, now);
    if (m_schedule.PlanIfNewDay(now)) {
        m_record.SequenceEnded(now, "the day ended");
        OpenRecordForToday(now, true);
        m_slot = m_schedule.SlotFrom(now);
    }
    m_hooks.Poll(mono);
    CheckHungShot(mono);
    if (m_bDropLink && !m_shooter.IsBusy()) {
        m_bDropLink = false;
        m_shooter.DisconnectIfConnected();
    }
    HandleDueSlots(now, mono);
    ManageConnection(now, mono);
    UpdateStatus(now);
    // Healthy: the loop passes, and a shot on its way is still within its time.
    m_notifier.Watchdog(!m_bShotOpen || mono - m_tShotStartMs < kShotLimitMs, mono);
}

std::int64_t CStation::NextWakeMs() const {
    const std::int64_t mono = m_clock.MonotonicMs();
    std::int64_t wake = mono + kMaxSleepMs;
    if (m_slot.tDue != 0) {
        const std::int64_t slotMs =
            (std::int64_t(m_slot.tDue) * 1000) - m_clock.WallMinusMonotonicMs();
        wake = std::min(wake, std::max(slotMs, mono));
    }
    return wake;
}

void CStation::CheckHungShot(std::int64_t mono) {
    if (!m_bShotOpen || mono - m_tShotStartMs < kShotLimitMs) return;
    const std::string text = "the camera stopped answering during the shot";
    StationLog(StationLogLevel::kWarning, text);
    m_strShotError = text;
    ++m_nSilentTries;
    m_strProblem = text;
    m_shooter.AbandonShot();
    // The link is gone now; a shot the controller did not end is ended here.
    if (m_bShotOpen) OnShotEnded(text);
}

void CStation::HandleDueSlots(std::time_t now, std::int64_t mono) {
    if (m_bShootNow && !m_bShotOpen) {
        m_bShootNow = false;
        const CStationSlot asked{now, m_schedule.WindowAt(now)};
        if (m_shooter.IsConnected() || TryConnect(mono)) Fire(asked, now, mono);
    }
    while (m_slot.tDue != 0 && now >= m_slot.tDue) {
        const CStationSlot slot = m_slot;
        m_slot = m_schedule.SlotFrom(slot.tDue + 1);
        const std::time_t late = now - slot.tDue;
        const std::time_t interval = slot.pWindow ? slot.pWindow->nInterval : 60;
        if (m_bShotOpen || m_shooter.IsBusy()) {
            Miss(slot, "the shot before was still on its way");
        } else if (late * 2 > interval && late > 2) {
            // A slot long past would be shot back to back with the next.
            Miss(slot, m_strProblem.empty() ? "its time had passed (the station was held up)"
                                            : m_strProblem);
        } else if (m_bPaused) {
            Miss(slot, "paused");
        } else if (!EnoughSpace(now)) {
            Miss(slot, m_strStorage);
        } else if (!m_shooter.IsConnected() && !TryConnect(mono)) {
            Miss(slot, WhyNotConnected());
        } else {
            Fire(slot, now, mono);
            return;
        }
    }
}

void CStation::Fire(const CStationSlot& slot, std::time_t now, std::int64_t mono) {
    m_shooter.SetProfile(m_schedule.ProfileOf(slot.pWindow));
    m_bShotOpen = true;
    m_strShotError.clear();
    m_shot = CRecordedShot{};
    m_shot.nShot = m_record.Day().nLastShot + 1;
    m_shot.tDue = slot.tDue;
    m_shot.tReleased = now;
    m_shot.strOutcome = CRecordedShot::kOnItsWay;
    m_pShotWindow = slot.pWindow;
    m_tShotStartMs = mono;
    m_shooter.DoRelease();
    // A shot refused before the shutter opened has ended already.
    if (!m_bShotOpen) return;
    const std::string stem = m_shooter.PictureOnItsWay();
    if (!stem.empty()) m_shot.files = {RecordName(stem)};
    m_record.ShotReleased(m_shot);
    m_shot.files.clear();
}

void CStation::Miss(const CStationSlot& slot, const std::string& reason) {
    CRecordedShot missed;
    missed.nShot = m_record.Day().nLastShot + 1;
    missed.tDue = slot.tDue;
    missed.strOutcome = "missed: " + reason;
    m_record.ShotEnded(missed);
    StationLog(StationLogLevel::kWarning, "shot " + std::to_string(missed.nShot) + " due " +
                                              FormatRecordTime(slot.tDue) + " " +
                                              missed.strOutcome);
}

std::string CStation::WhyNotConnected() const {
    return m_strProblem.empty() ? "not connected to camera"
                                : "not connected to camera: " + m_strProblem;
}

std::int64_t CStation::BackOffCapMs(std::time_t now) const {
    const CPlannedWindow* window = m_schedule.WindowAt(now);
    if (!window) window = m_slot.pWindow;
    const std::int64_t interval = window ? std::int64_t(window->nInterval) * 1000 : kMaxBackOffMs;
    return std::clamp<std::int64_t>(interval, 1000, kMaxBackOffMs);
}

bool CStation::TryConnect(std::int64_t mono) {
    if (m_shooter.IsConnected()) return true;
    if (mono < m_tNextConnectMs) return false;
    if (m_nSilentTries >= m_file.nResetAfter) {
        std::string node, error;
        const bool reset = m_usbReset && m_usbReset(&node, &error);
        const std::string text =
            node.empty() ? "no USB device to reset after " + std::to_string(m_nSilentTries) +
                               " tries without an answer" + (error.empty() ? "" : ": " + error)
            : reset ? "reset the USB device " + node + " after " + std::to_string(m_nSilentTries) +
                          " tries without an answer"
                    : "the USB device " + node + " could not be reset: " + error;
        StationLog(reset ? StationLogLevel::kInfo : StationLogLevel::kWarning, text);
        m_record.Event("camera", m_clock.Now(), text);
        m_nSilentTries = 0;
    }
    m_shooter.ConnectIfNeeded();
    if (m_shooter.IsConnected()) {
        const std::string text = "connected to the camera: " + m_shooter.ModelName();
        StationLog(StationLogLevel::kInfo, text);
        m_record.Event("camera", m_clock.Now(), text);
        m_strProblem.clear();
        m_nBackOffMs = 1000;
        return true;
    }
    ConnectionFailed(mono, m_shooter.Status().empty() ? "no camera" : m_shooter.Status());
    return false;
}

void CStation::ConnectionFailed(std::int64_t mono, const std::string& why) {
    ++m_nSilentTries;
    if (why != m_strProblem) StationLog(StationLogLevel::kWarning, "no camera: " + why);
    m_strProblem = why;
    m_tNextConnectMs = mono + m_nBackOffMs;
    m_nBackOffMs = std::min(m_nBackOffMs * 2, BackOffCapMs(m_clock.Now()));
}

void CStation::ManageConnection(std::time_t now, std::int64_t mono) {
    if (m_bShotOpen || m_shooter.IsBusy()) return;
    const bool windowNear = m_schedule.WindowAt(now) != nullptr ||
                            (m_slot.tDue != 0 && m_slot.tDue - now <= kConnectLead);
    if (!m_shooter.IsConnected()) {
        if (windowNear) TryConnect(mono);
        return;
    }
    // A long gap: the camera is let go until shortly before the next window.
    if (!m_schedule.WindowAt(now) &&
        (m_slot.tDue == 0 || m_slot.tDue - now > std::time_t(m_file.nDisconnectAfter))) {
        m_shooter.DisconnectIfConnected();
        StationLog(StationLogLevel::kInfo, "no window for a while: the camera is let go");
        m_record.Event("camera", now, "let go until the next window");
    }
}

bool CStation::EnoughSpace(std::time_t now) {
    if (m_file.nKeepFreeBytes <= 0) return true;
    long long free = FreeBytesOf(m_file.strFolder);
    if (free >= 0 && free < m_file.nKeepFreeBytes && m_file.bRemoveOldest) {
        RemoveOldestPictures(
            m_file.strFolder, m_schedule.Today().date,
            [&] {
                free = FreeBytesOf(m_file.strFolder);
                return free >= m_file.nKeepFreeBytes;
            },
            [&](const std::string& removed) {
                m_record.Event("removed", now,
                               removed + ": to keep " + SizeText(m_file.nKeepFreeBytes) + " free");
                StationLog(StationLogLevel::kInfo, "removed " + removed);
            },
            [&](const std::string& failed) {
                m_record.Event("storage", now, "cannot remove " + failed);
                StationLog(StationLogLevel::kWarning, "cannot remove " + failed);
            });
    }
    if (free < 0 || free >= m_file.nKeepFreeBytes) {
        if (!m_strStorage.empty()) {
            m_record.Event("storage", now,
                           "space is back (" + SizeText(free) + " free): shooting again");
            StationLog(StationLogLevel::kInfo, "space is back: shooting again");
            m_strStorage.clear();
        }
        return true;
    }
    const std::string why = "the disk is below keep_free (" + SizeText(free) + " free, " +
                            SizeText(m_file.nKeepFreeBytes) + " kept free)";
    if (m_strStorage.empty()) {
        m_record.Event("storage", now, "stopped shooting: " + why);
        StationLog(StationLogLevel::kError, "stopped shooting: " + why);
    }
    m_strStorage = why;
    return false;
}

std::string CStation::RecordName(const std::string& hostPath) const {
    const std::string folder = DayFolder(m_file.strFolder, m_schedule.Today().date) + "/";
    return hostPath.rfind(folder, 0) == 0 ? hostPath.substr(folder.size()) : hostPath;
}

void CStation::OnSaved(const std::string& hostPath) {
    if (!m_bShotOpen) return;
    m_shot.files.push_back(RecordName(hostPath));
    m_shot.tSaved = m_clock.Now();
    m_nBytesToday += FileBytes(hostPath);
    const bool picture = hostPath.size() > 4 && hostPath.substr(hostPath.size() - 4) == ".jpg";
    if (picture) {
        m_status.strLastPicture = hostPath;
        m_status.tLastPicture = m_shot.tSaved;
    }
    if (picture && !m_file.strLatest.empty()) {
        std::string error;
        if (!PublishLatest(hostPath, m_file.strLatest, &error)) {
            StationLog(StationLogLevel::kWarning, "latest picture not published: " + error);
            m_record.Event("publish", m_shot.tSaved, "not published: " + error);
        }
    }
}

void CStation::OnShotEnded(const std::string& error) {
    if (!m_bShotOpen) return;
    m_bShotOpen = false;
    const std::string why = !m_strShotError.empty() ? m_strShotError : error;
    if (!m_shot.files.empty() && why.empty()) {
        m_shot.strOutcome = "saved";
        m_nSilentTries = 0;
        StationLog(StationLogLevel::kInfo,
                   "shot " + std::to_string(m_shot.nShot) + " saved: " + m_shot.files.front());
    } else {
        m_shot.strOutcome = "not saved: " + (why.empty() ? std::string("no picture arrived") : why);
        StationLog(StationLogLevel::kWarning,
                   "shot " + std::to_string(m_shot.nShot) + " " + m_shot.strOutcome);
    }
    m_record.ShotEnded(m_shot);
    RunHooks(m_shot, m_shot.Saved() && why.empty() ? "" : m_shot.strOutcome);
}

void CStation::OnCameraError(const std::string& text) {
    StationLog(StationLogLevel::kWarning, "camera: " + text);
    if (m_bShotOpen && m_strShotError.empty()) m_strShotError = text;
    m_strProblem = text;
    // The link after an error is not trusted: it is made again.
    m_bDropLink = true;
    if (!m_bShotOpen) RunHooks(CRecordedShot{}, text);
}

void CStation::RunHooks(const CRecordedShot& shot, const std::string& error) {
    const bool saved = error.empty();
    const std::vector<std::string>& argv = saved ? m_file.savedHook : m_file.errorHook;
    if (argv.empty()) return;
    const std::string folder = DayFolder(m_file.strFolder, m_schedule.Today().date) + "/";
    CHookRunner::Environment env = {
        {"SHOTLINKER_EVENT", saved ? "saved" : "error"},
        {"SHOTLINKER_STATION", m_file.strPath},
        {"SHOTLINKER_RECORD", m_record.Path()},
    };
    if (shot.nShot > 0) {
        env.push_back({"SHOTLINKER_SHOT", std::to_string(shot.nShot)});
        env.push_back({"SHOTLINKER_DUE", FormatRecordTime(shot.tDue)});
        if (shot.Released())
            env.push_back({"SHOTLINKER_RELEASED", FormatRecordTime(shot.tReleased)});
        if (m_pShotWindow) {
            env.push_back({"SHOTLINKER_WINDOW", std::to_string(m_pShotWindow->nWindow)});
            env.push_back({"SHOTLINKER_PROFILE", m_pShotWindow->strProfile});
        }
    }
    if (saved) {
        env.push_back({"SHOTLINKER_FILE", folder + shot.files.front()});
        std::string files;
        for (const std::string& file : shot.files)
            files += (files.empty() ? "" : "\n") + folder + file;
        env.push_back({"SHOTLINKER_FILES", files});
        env.push_back({"SHOTLINKER_SAVED", FormatRecordTime(shot.tSaved)});
    } else {
        env.push_back({"SHOTLINKER_ERROR", error});
    }
    m_hooks.Start(saved ? "saved" : "error", argv, env, m_clock.MonotonicMs());
}

void CStation::Pause() {
    m_bPaused = true;
    m_record.Event("control", m_clock.Now(), "paused");
}

void CStation::Resume() {
    m_bPaused = false;
    m_record.Event("control", m_clock.Now(), "resumed shooting");
}

void CStation::Stop(const std::string& why) {
    const std::time_t now = m_clock.Now();
    if (m_bShotOpen) OnShotEnded("the station stopped before the picture arrived");
    m_record.SequenceEnded(now, why);
    m_notifier.Stopping();
    m_shooter.DisconnectIfConnected();
    UpdateStatus(now);
    m_status.bRunning = false;
    m_status.bConnected = false;
    m_status.strConnection = "the station stopped: " + why;
    m_status.tNextShot = 0;
    WriteStatusFile();
    StationLog(StationLogLevel::kInfo, "station stopped: " + why);
}

void CStation::UpdateStatus(std::time_t now) {
    CStationStatus& s = m_status;
    s.strStation = m_file.strPath;
    s.nPid = long(::getpid());
    s.bRunning = true;
    s.bPaused = m_bPaused;
    s.tStarted = m_tStarted;
    s.tUpdated = now;
    s.bConnected = m_shooter.IsConnected();
    s.strCamera = m_shooter.ModelName().empty() ? s.strCamera : m_shooter.ModelName();
    s.strConnection = s.bConnected            ? "connected: " + s.strCamera
                      : !m_strProblem.empty() ? "not connected: " + m_strProblem
                                              : "not connected: no window near";
    s.tNextShot = m_slot.tDue;
    const CPlannedWindow* window = m_schedule.WindowAt(now);
    s.nWindow = window ? window->nWindow : 0;
    s.nShotsToday = s.nMissedToday = 0;
    for (const CRecordedShot& shot : m_record.Day().shots) {
        if (shot.strOutcome == "saved")
            ++s.nShotsToday;
        else if (!shot.OnItsWay())
            ++s.nMissedToday;
    }
    s.nFreeBytes = FreeBytesOf(m_file.strFolder);
    s.nKeepFreeBytes = m_file.nKeepFreeBytes;
    const int slots = m_schedule.SlotsToday();
    s.dDaysLeft = -1;
    if (s.nShotsToday > 0 && slots > 0 && s.nFreeBytes >= 0) {
        const double perDay = double(m_nBytesToday) / s.nShotsToday * slots;
        if (perDay > 0)
            s.dDaysLeft = std::max(0.0, double(s.nFreeBytes - m_file.nKeepFreeBytes) / perDay);
    }
    s.strStorage = m_strStorage;
    s.strRecord = m_record.Path();
    s.strTokenFile = m_strStateFolder + "/token";
    m_notifier.Status(s.bConnected ? "shooting: " + std::to_string(s.nShotsToday) + " shots today"
                                   : s.strConnection);
    WriteStatusFile();
}

void CStation::WriteStatusFile() {
    // The updated time alone does not make a new file: the status is
    // written when something else in it changed.
    CStationStatus compared = m_status;
    compared.tUpdated = 0;
    const std::string key = StationStatusJson(compared);
    if (key == m_strStatusWritten) return;
    m_strStatusWritten = key;
    const std::string path = m_strStateFolder + "/status.json";
    const std::string temporary = path + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const std::string text = StationStatusJson(m_status) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (written) ::rename(temporary.c_str(), path.c_str());
}
