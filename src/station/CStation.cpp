/*
 * Runs one station: plans the day's shots, releases them, records them, and starts hooks and the
 * daily movie. Start takes the lock, plans the day, opens the record and hands the schedule to the
 * sequencer; from then on Tick must be called repeatedly, as it drives the rest. The sequencer
 * calls back into DoRelease and ConnectIfNeeded, and the shooter reports through OnSaved and
 * OnShotEnded. While m_bAskedOpen is set, those reports belong to a shot asked for outside the
 * plan and bypass the sequencer. m_strProblem and m_nSilentTries carry camera trouble between
 * these paths.
 */
#include "station/CStation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ProgramPaths.h"
#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/PublishLatest.h"
#include "station/StationLog.h"
#include "station/StorageFloor.h"
#include "storage/FormatSize.h"
#include "timelapse/RecordTime.h"

namespace {

// The station's pictures are JPEGs; a raw shot's .crw and .thm are not shown.
bool IsJpegName(const std::string& path) {
    // Something must stand before the ending, and the match is case-sensitive: "a.jpg" passes,
    // ".jpg" and "a.JPG" do not.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

// Hooks running at once, at most.
constexpr int kMaxHooks = 4;

std::string SizeText(long long bytes) {
    // FormatSize64 is given units of 1024 bytes. A negative count, which stands for unknown free
    // space, is shown as 0.
    return FormatSize64(bytes < 0 ? 0 : bytes / 1024);
}

// Makes each folder along the path in turn: "/a/b" makes "/a", then "/a/b". The loop runs one step
// past the last character so that the final part is made too.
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
    // EEXIST is also what mkdir gives when a plain file has the name, so the end of the path is
    // checked to be a folder.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = path + ": not a folder";
        return false;
    }
    return true;
}

std::string DayFolder(const std::string& folder, const platform::CLocalDate& date) {
    const std::string text = FormatDate(date);  // YYYY-MM-DD
    // 2027-01-04 gives folder/2027/01/04.
    return folder + "/" + text.substr(0, 4) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2);
}

std::string WindowsText(size_t count) {
    return std::to_string(count) + (count == 1 ? " window" : " windows");
}

long long FileBytes(const std::string& path) {
    struct stat info {};
    // A file that is gone or cannot be examined counts as 0 bytes.
    return ::stat(path.c_str(), &info) == 0 ? (long long)info.st_size : 0;
}

}  // namespace

CStation::CStation(const CStationFile& file, const platform::IClock& clock,
                   CStationShooter& shooter, CSystemdNotifier& notifier)
    : m_file(file),
      m_clock(clock),
      m_shooter(shooter),
      m_notifier(notifier),
      m_schedule(file),
      m_hooks(std::int64_t(file.nHookTimeout) * 1000, kMaxHooks,
              [this](const std::string& text) {
                  StationLog(StationLogLevel::kWarning, text);
                  m_record.Event("hook", m_clock.Now(), text);
              }),
      m_movie(
          file.movie, platform::ExecutablePath(),
          [this](const std::string& text) {
              StationLog(StationLogLevel::kWarning, text);
              m_record.Event("movie", m_clock.Now(), text);
          },
          [this](const std::string& text) {
              StationLog(StationLogLevel::kInfo, text);
              m_record.Event("movie", m_clock.Now(), text);
          }),
      m_sequencer(*this, *this, clock),
      m_strStateFolder(file.strStateFolder.empty() ? file.strFolder + "/.station"
                                                   : file.strStateFolder) {
    m_shooter.SetReports({
        [this](const std::string& path) { OnSaved(path); },
        [this](const std::string& error) { OnShotEnded(error); },
        [this](const std::string& text) { OnCameraError(text); },
        [](const std::string& text) { StationLog(StationLogLevel::kInfo, text); },
    });
    m_schedule.SetSkipped([this](const CStationSlot& slot) { OnSkipped(slot); });
    // A station has no abandon: it reconnects for ever, at least every half
    // of its shortest interval and every minute, so a camera that is back
    // is found before its next shot.
    m_sequencer.SetKeepGoing(
        CKeepGoing::AlwaysRetry(std::clamp(m_schedule.ShortestInterval() / 2, 1, 60)));
    m_sequencer.SetRecord(this);
}

CStation::~CStation() {
    // Closing the descriptor gives up the lock taken in Start.
    if (m_lockFd >= 0) ::close(m_lockFd);
}

bool CStation::Start(std::string* error) {
    if (!MakeFolders(m_file.strFolder, error) || !MakeFolders(m_strStateFolder, error))
        return false;
    const std::string lock = m_strStateFolder + "/station.lock";
    // The lock belongs to the open descriptor and not to the file's existence, so a file left
    // behind by an ended station blocks nobody. O_CLOEXEC keeps programs the station runs from
    // inheriting the descriptor, which would hold the lock after the station has gone.
    m_lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // LOCK_NB makes a second station on the same state folder fail at once instead of waiting for
    // the first to end.
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        *error = m_lockFd < 0 ? lock + ": " + std::strerror(errno)
                              : "another station runs on " + m_file.strFolder;
        return false;
    }
    const std::time_t now = m_clock.Now();
    m_tStarted = now;
    // Planned before the record is opened, because OpenRecordForToday takes the date and the
    // windows from the schedule.
    m_schedule.Plan(now);
    OpenRecordForToday(now, false);
    // OpenRecordForToday only logs its failures. At the start a missing record ends the attempt
    // here, while at a change of day the station carries on without this check.
    if (!m_record.IsOpen()) {
        *error = m_record.WriteError().empty() ? "today's record cannot be written"
                                               : m_record.WriteError();
        return false;
    }
    // The camera is connected at once when a window is in force, so its
    // first slot is not missed while it connects.
    if (m_schedule.WindowAt(now)) ConnectIfNeeded();
    // Shot numbers go on after the last one today's record has.
    m_sequencer.Run(m_schedule, m_record.Day().nLastShot);
    // The first call of Tick finds its timed part due already.
    m_tNextTickMs = m_clock.MonotonicMs();
    UpdateStatus(now);
    const std::string ready = "planned " + FormatDate(m_schedule.Today().date) + ": " +
                              WindowsText(m_schedule.Today().windows.size());
    StationLog(StationLogLevel::kInfo, "station " + m_file.strPath + " " + ready);
    m_notifier.Ready(ready);
    return true;
}

std::string CStation::DayFolderNow() const {
    return DayFolder(m_file.strFolder, m_schedule.Today().date);
}

// Opens the record of the schedule's current date, tells the movie about the day, then rebuilds
// the byte count and the last picture from what the record already holds. The schedule must
// already stand on the new date.
void CStation::OpenRecordForToday(std::time_t now, bool newDay) {
    const platform::CLocalDate date = m_schedule.Today().date;
    const std::string folder = DayFolderNow();
    std::string error;
    if (!MakeFolders(folder, &error)) {
        StationLog(StationLogLevel::kError, "the day's folder cannot be made: " + error);
        return;
    }
    const std::string start = "station " + m_file.strPath + ": " +
                              WindowsText(m_schedule.Today().windows.size()) + " today" +
                              (newDay ? " (a new day)" : "");
    const std::string record = folder + "/" + CStationRecord::NameFor(date);
    if (!m_record.Open(record, now, start, &error))
        StationLog(StationLogLevel::kError, "the day's record cannot be written: " + error);
    m_movie.DayBegun(m_schedule.Today(), record, m_clock.MonotonicMs());
    // Today's bytes so far, for the days-left estimate.
    m_nBytesToday = 0;
    CStationDay day;
    if (CStationRecord::Read(m_record.Path(), &day, &error))
        for (const CRecordedShot& shot : day.shots)
            if (shot.Saved())
                for (const std::string& name : shot.files) {
                    // Names in the record are relative to the day's folder unless the file lies
                    // elsewhere; RecordName made them so, and this turns them back into paths that
                    // can be examined.
                    const std::string path = name.rfind('/', 0) == 0 ? name : folder + "/" + name;
                    m_nBytesToday += FileBytes(path);
                    // A station started again knows its last picture from the
                    // record before its next shot.
                    if (IsJpegName(path) && shot.tSaved >= m_status.tLastPicture) {
                        // Equal times replace as well, so of several JPEGs saved in the same
                        // second the last one in the record is kept.
                        m_status.strLastPicture = path;
                        m_status.tLastPicture = shot.tSaved;
                    }
                }
}

void CStation::RollToNewDay(std::time_t now) {
    // Written before the new record is opened, so that the line closes the old day's file. The
    // sequencer hears of the new schedule last, when its shots already have a record to go to.
    m_record.SequenceEnded(now, "the day ended");
    OpenRecordForToday(now, true);
    m_sequencer.ScheduleChanged();
}

// Works at two rates: the shooter, the hooks, the movie and the status are served on every call,
// the schedule and the sequencer only once kTickMs has passed.
void CStation::Tick() {
    const std::int64_t mono = m_clock.MonotonicMs();
    // Pumping first gives the shooter the chance to end a shot before CheckHungShot measures how
    // long it has taken.
    m_shooter.Pump();
    m_hooks.Poll(mono);
    CheckHungShot(mono);
    if (mono >= m_tNextTickMs) {
        // Counted from this pass and not from the time that was due, so a late pass is not
        // followed by a burst of extra ones.
        m_tNextTickMs = mono + kTickMs;
        // A jump of the wall clock is the engine's to see; it plans again
        // through the schedule, which may have moved to another date.
        if (m_bShootNow && !m_shooter.IsBusy() && m_shooter.IsConnected()) {
            // A shot asked for outside the plan: the engine does not know
            // it, the record has it as an "asked" line.
            m_bShootNow = false;
            const CPlannedWindow* window = m_schedule.WindowAt(m_clock.Now());
            KeepShotWindow(window);
            m_tShotStartMs = mono;
            m_asked = CRecordedShot{};
            m_asked.tDue = m_asked.tReleased = m_clock.Now();
            // Set before the release, because OnSaved and OnShotEnded use it to decide whose shot
            // they are told about, and may be called while DoRelease still runs.
            m_bAskedOpen = true;
            m_shooter.SetProfile(m_schedule.ProfileOf(window));
            m_shooter.DoRelease();
            // A shooter that is not busy while the shot is still open has taken nothing on. If the
            // end was already reported during DoRelease, the flag is false by now and the shot is
            // not ended twice.
            if (!m_shooter.IsBusy() && m_bAskedOpen) OnShotEnded("the camera refused the shot");
        }
        if (m_schedule.PlanIfNewDay(m_clock.Now())) RollToNewDay(m_clock.Now());
        // The date is compared across OnTimer because PlanIfNewDay above does not see a plan that
        // the engine itself moves to another day; the record has to follow in that case too.
        const platform::CLocalDate before = m_schedule.Today().date;
        // Outside every window the camera is let go for long gaps; within
        // one it stays connected.
        m_sequencer.OnTimer(m_schedule.WindowAt(m_clock.Now()) == nullptr);
        // A jump of the wall clock may have moved the plan to another date.
        const platform::CLocalDate after = m_schedule.Today().date;
        if (before.nYear != after.nYear || before.nMonth != after.nMonth ||
            before.nDay != after.nDay)
            RollToNewDay(m_clock.Now());
    }
    const std::time_t now = m_clock.Now();
    m_movie.Tick(now, m_shooter.IsBusy(), mono);
    UpdateStatus(now);
    // Healthy: the loop passes, and a shot on its way is within its time.
    m_notifier.Watchdog(!m_shooter.IsBusy() || mono - m_tShotStartMs < kShotLimitMs, mono);
}

std::int64_t CStation::NextWakeMs() const {
    return m_tNextTickMs;
}

void CStation::CheckHungShot(std::int64_t mono) {
    // m_tShotStartMs is set just before both kinds of release, planned and asked for, so the
    // difference is the age of the shot in progress.
    if (!m_shooter.IsBusy() || mono - m_tShotStartMs < kShotLimitMs) return;
    const std::string text = "the camera stopped answering during the shot";
    StationLog(StationLogLevel::kWarning, text);
    // Counted as a try without an answer where the shot ends.
    m_strProblem = text;
    m_sequencer.AbandonOnError(text);
    m_shooter.AbandonShot();
}

void CStation::OnSkipped(const CStationSlot& slot) {
    // m_strProblem keeps the last camera trouble until a connection succeeds. When it is empty no
    // trouble is known, and the skipped slot is put down to a shot that ran long.
    const std::string reason =
        m_strProblem.empty() ? "the shot before took past its time" : m_strProblem;
    m_record.Event("missed", slot.tDue, "missed: " + reason);
    StationLog(StationLogLevel::kWarning,
               "the shot due " + FormatRecordTime(slot.tDue) + " missed: " + reason);
}

void CStation::KeepShotWindow(const CPlannedWindow* window) {
    // Kept by value: a new plan (midnight, a jump) while the shot is on its
    // way replaces the windows.
    m_nShotWindow = window ? window->nWindow : 0;
    // Window numbers count from 1, so 0 means no window, and RunHooks then leaves out the window
    // and profile variables.
    m_strShotProfile = window ? window->strProfile : "";
}

void CStation::DoRelease() {
    const std::time_t now = m_clock.Now();
    // The window comes from the slot being shot and not from the clock, so a release that is a
    // little late still gets the profile it was planned with.
    const CPlannedWindow* window = m_schedule.Current().pWindow;
    KeepShotWindow(window);
    m_tShotStartMs = m_clock.MonotonicMs();
    // The engine has the shot open: a refusal ends it with the reason.
    if (m_bPaused) {
        m_sequencer.ShotEnded("paused");
        return;
    }
    // Checked after the pause, because EnoughSpace may delete old pictures to make room; a paused
    // station removes none.
    if (!EnoughSpace(now)) {
        m_sequencer.ShotEnded(m_strStorage);
        return;
    }
    m_shooter.SetProfile(m_schedule.ProfileOf(window));
    m_shooter.DoRelease();
}

void CStation::ResetUsbIfSilent() {
    // The count grows after a failed try and is tested before the next one. With nResetAfter at 3,
    // three failed connections in a row bring it to 3, and the reset comes just before the fourth.
    if (m_nSilentTries < m_file.nResetAfter) return;
    std::string node, error;
    // The reset function may be unset. Then node stays empty, and the text below says that there
    // is no device to reset.
    const bool reset = m_usbReset && m_usbReset(&node, &error);
    const std::string tries = std::to_string(m_nSilentTries) + " tries without an answer";
    const std::string text =
        node.empty() ? "no USB device to reset after " + tries + (error.empty() ? "" : ": " + error)
        : reset      ? "reset the USB device " + node + " after " + tries
                     : "the USB device " + node + " could not be reset: " + error;
    StationLog(reset ? StationLogLevel::kInfo : StationLogLevel::kWarning, text);
    m_record.Event("camera", m_clock.Now(), text);
    // Cleared after a failed reset too, so the next one waits for a new run of silent tries
    // instead of being repeated at every connection.
    m_nSilentTries = 0;
}

void CStation::FetchFromCard() {
    if (!m_pCardFetch) return;
    // The folder is passed as a function of the date, so pictures from days other than today can
    // be given their own day's folder.
    m_pCardFetch->Run(
        m_clock.Now(), m_schedule.Today().date, m_record,
        [this](const platform::CLocalDate& date) { return DayFolder(m_file.strFolder, date); },
        [](bool warning, const std::string& text) {
            StationLog(warning ? StationLogLevel::kWarning : StationLogLevel::kInfo, text);
        });
}

void CStation::ConnectIfNeeded() {
    if (m_shooter.IsConnected()) return;
    // The reset and the card fetch both come before the connection, at a point where the shooter
    // is known to hold no link to the camera.
    ResetUsbIfSilent();
    FetchFromCard();
    m_shooter.ConnectIfNeeded();
    if (m_shooter.IsConnected()) {
        const std::string text = "connected to the camera: " + m_shooter.ModelName();
        StationLog(StationLogLevel::kInfo, text);
        // The record says when the camera came back, not every reconnection
        // after a gap.
        if (!m_bEverConnected || !m_strProblem.empty())
            m_record.Event("camera", m_clock.Now(), text);
        m_bEverConnected = true;
        // Cleared only after the test above, which reads it to tell a return from trouble from an
        // ordinary reconnection.
        m_strProblem.clear();
        return;
    }
    // Counts towards the USB reset, together with shots that ended in an error.
    ++m_nSilentTries;
    const std::string why = m_shooter.Status().empty() ? "no camera" : m_shooter.Status();
    // The sequencer keeps retrying, so the same reason is logged once and again only after it has
    // changed or a connection has come between.
    if (why != m_strProblem) StationLog(StationLogLevel::kWarning, "no camera: " + why);
    m_strProblem = why;
}

void CStation::DisconnectIfConnected() {
    if (!m_shooter.IsConnected()) return;
    m_shooter.DisconnectIfConnected();
    StationLog(StationLogLevel::kInfo, "the link to the camera is closed");
}

void CStation::ShowError(const std::string& text, const std::string& caption) {
    StationLog(StationLogLevel::kError, caption + ": " + text);
}

void CStation::ShowPlanWarning(const std::string& text) {
    StationLog(StationLogLevel::kWarning, text);
}

void CStation::ShotReleased(const CRecordedShot& shot) {
    // Works on a copy, since the sequencer's shot carries host paths while the record wants names
    // relative to the day's folder.
    CRecordedShot named = shot;
    for (std::string& file : named.files) file = RecordName(file);
    m_record.ShotReleased(named);
}

void CStation::ShotEnded(const CRecordedShot& shot) {
    CRecordedShot named = shot;
    for (std::string& file : named.files) file = RecordName(file);
    // A saved picture proves that the camera answers, so the count towards a USB reset starts
    // again.
    if (named.strOutcome == "saved") m_nSilentTries = 0;
    m_record.ShotEnded(named);
    const bool saved = named.strOutcome == "saved";
    StationLog(saved ? StationLogLevel::kInfo : StationLogLevel::kWarning,
               "shot " + std::to_string(named.nShot) + " " +
                   (saved ? "saved: " + named.files.front() : named.strOutcome));
    // A shot that was neither released nor saved runs no hook. The empty error text is what makes
    // RunHooks choose the hook for saved shots.
    if (named.Released() || saved) RunHooks(named, saved ? "" : named.strOutcome);
}

void CStation::WallClockJumped(std::time_t now, std::int64_t jumpSecs) {
    StationLog(StationLogLevel::kWarning, "the wall clock jumped by " + std::to_string(jumpSecs) +
                                              " s: the day is planned again");
    m_record.WallClockJumped(now, jumpSecs);
}

void CStation::SequenceEnded(std::time_t now, const std::string& text) {
    m_record.SequenceEnded(now, text);
}

std::string CStation::RecordName(const std::string& path) const {
    const std::string folder = DayFolderNow() + "/";
    // Only a match at the very start counts. With today's folder /p/2027/01/04, the path
    // /p/2027/01/04/a.jpg becomes a.jpg, and a path elsewhere stays whole.
    return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}
// Decides whether a shot may be taken without falling below the space to keep free, removing the
// oldest pictures first where the settings allow it. m_strStorage is both the reason and the
// state: while it is not empty, shooting is stopped for lack of space.
bool CStation::EnoughSpace(std::time_t now) {
    if (m_file.nKeepFreeBytes <= 0) return true;
    long long free = FreeBytesOf(m_file.strFolder);
    if (free >= 0 && free < m_file.nKeepFreeBytes && m_file.bRemoveOldest) {
        RemoveOldestPictures(
            m_file.strFolder, m_schedule.Today().date, m_removal,
            [&] {
                // Updates the outer variable, so the decision after the removal uses the latest
                // figure and not the one that started it.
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
    // Free space that cannot be determined is negative and lets the shot go ahead, so a failed
    // query does not stop the station.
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
    // The stop is recorded once, when the state changes, but the text is renewed at every refusal,
    // because the free space in it may differ and DoRelease gives it as the shot's outcome.
    if (m_strStorage.empty()) {
        m_record.Event("storage", now, "stopped shooting: " + why);
        StationLog(StationLogLevel::kError, "stopped shooting: " + why);
    }
    m_strStorage = why;
    return false;
}

void CStation::OnSaved(const std::string& hostPath) {
    if (m_bAskedOpen) {
        m_asked.files.push_back(RecordName(hostPath));
        m_asked.tSaved = m_clock.Now();
    } else {
        m_sequencer.ShotSaved(hostPath);
    }
    // Added before the JPEG test, so raw files and their companions count in the estimate of days
    // left as well.
    m_nBytesToday += FileBytes(hostPath);
    const std::time_t now = m_clock.Now();
    if (!IsJpegName(hostPath)) return;
    m_status.strLastPicture = hostPath;
    m_status.tLastPicture = now;
    if (m_file.strLatest.empty()) return;
    std::string error;
    // A failure here is only reported; the picture itself is saved and the shot still counts as
    // such.
    if (!PublishLatest(hostPath, m_file.strLatest, &error)) {
        StationLog(StationLogLevel::kWarning, "latest picture not published: " + error);
        m_record.Event("publish", now, "not published: " + error);
    }
}

void CStation::OnShotEnded(const std::string& error) {
    if (!error.empty()) {
        ++m_nSilentTries;
        m_strProblem = error;
    }
    // For a planned shot the sequencer completes the record and calls ShotEnded, which runs the
    // hooks. An asked shot is unknown to it, so the rest of this method does both.
    if (!m_bAskedOpen) {
        m_sequencer.ShotEnded(error);
        return;
    }
    m_bAskedOpen = false;
    m_asked.strOutcome = error.empty() && !m_asked.files.empty() ? "saved" : "not saved: " + error;
    m_record.Asked(m_asked);
    StationLog(StationLogLevel::kInfo, "the shot asked for: " + m_asked.strOutcome);
    RunHooks(m_asked, m_asked.strOutcome == "saved" ? "" : m_asked.strOutcome);
}

void CStation::OnCameraError(const std::string& given) {
    const std::string text = given.empty() ? "the camera reported an error" : given;
    StationLog(StationLogLevel::kWarning, "camera: " + text);
    m_strProblem = text;
    // The engine drops the link and reconnects: a station never abandons.
    m_sequencer.AbandonOnError(text);
    // While a shot is still in progress its own end runs the error hook, so running it here too
    // would report one failure twice.
    if (!m_shooter.IsBusy()) RunHooks(CRecordedShot{}, text);
}

void CStation::RunHooks(const CRecordedShot& shot, const std::string& error) {
    // Needs a file as well as no error, because the saved branch below reads the first file name.
    const bool saved = error.empty() && !shot.files.empty();
    const std::vector<std::string>& argv = saved ? m_file.savedHook : m_file.errorHook;
    if (argv.empty()) return;
    const std::string folder = DayFolderNow() + "/";
    CHookRunner::Environment env = {
        {"SHOTLINKER_EVENT", saved ? "saved" : "error"},
        {"SHOTLINKER_STATION", m_file.strPath},
        {"SHOTLINKER_RECORD", m_record.Path()},
    };
    // Only a shot numbered by the sequence gets these variables; an error outside a shot has no
    // number or due time to tell.
    if (shot.nShot > 0) {
        env.push_back({"SHOTLINKER_SHOT", std::to_string(shot.nShot)});
        env.push_back({"SHOTLINKER_DUE", FormatRecordTime(shot.tDue)});
        if (shot.Released())
            env.push_back({"SHOTLINKER_RELEASED", FormatRecordTime(shot.tReleased)});
        if (m_nShotWindow > 0) {
            env.push_back({"SHOTLINKER_WINDOW", std::to_string(m_nShotWindow)});
            env.push_back({"SHOTLINKER_PROFILE", m_strShotProfile});
        }
    }
    if (saved) {
        env.push_back({"SHOTLINKER_FILE", folder + shot.files.front()});
        // The names are joined by newlines with none at the end, so two files give two lines.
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
    // Only DoRelease reads this flag for shooting: the schedule and the connection go on, each
    // shot that falls due ends as "paused", and a shot already on its way is finished.
    m_bPaused = true;
    m_record.Event("control", m_clock.Now(), "paused");
}

void CStation::Resume() {
    m_bPaused = false;
    m_record.Event("control", m_clock.Now(), "resumed shooting");
}

void CStation::Stop(const std::string& why) {
    const std::time_t now = m_clock.Now();
    // The sequencer is stopped before the link is closed, so that it does not go on with the plan
    // while the camera is being let go.
    m_sequencer.Stop(why);
    m_notifier.Stopping();
    m_shooter.DisconnectIfConnected();
    // Must come before the lines below, because UpdateStatus sets bRunning to true and fills in
    // the connection and next shot. The second write then leaves the stopped state in the file.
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
    // The last known model name is kept while no camera is connected.
    s.strCamera = m_shooter.ModelName().empty() ? s.strCamera : m_shooter.ModelName();
    s.strConnection = s.bConnected            ? "connected: " + s.strCamera
                      : !m_strProblem.empty() ? "not connected: " + m_strProblem
                                              : "not connected: no shot near";
    s.tNextShot = m_schedule.Next().tDue;
    const CPlannedWindow* window = m_schedule.WindowAt(now);
    s.nWindow = window ? window->nWindow : 0;
    s.nShotsToday = m_record.Day().nSaved;
    s.nMissedToday = m_record.Day().nFailed + m_record.Day().nSkipped;
    s.nFreeBytes = FreeBytesOf(m_file.strFolder);
    s.nKeepFreeBytes = m_file.nKeepFreeBytes;
    const int slots = m_schedule.SlotsToday();
    // -1 means unknown, which holds until a shot has been saved today and both the slots and the
    // free space are known.
    s.dDaysLeft = -1;
    if (s.nShotsToday > 0 && slots > 0 && s.nFreeBytes >= 0) {
        // The average size of today's shots times the day's slots: 400 MB in 40 shots with 100
        // slots gives 1000 MB a day. With 21000 MB free and 1000 MB to keep, 20 days are left.
        const double perDay = double(m_nBytesToday) / s.nShotsToday * slots;
        if (perDay > 0)
            s.dDaysLeft = std::max(0.0, double(s.nFreeBytes - m_file.nKeepFreeBytes) / perDay);
    }
    s.strStorage = m_strStorage;
    s.strRecord = m_record.Path();
    // A record that cannot be written (a full or read-only disk) is said
    // once in the log; the status says it while it lasts.
    if (m_record.WriteError() != s.strRecordError && !m_record.WriteError().empty())
        StationLog(StationLogLevel::kError,
                   "the record cannot be written: " + m_record.WriteError());
    // Stored after the comparison above, which needs the previous text to notice a new error.
    s.strRecordError = m_record.WriteError();
    s.strTokenFile = m_strStateFolder + "/token";
    m_notifier.Status(std::to_string(s.nShotsToday) + " shots today, " +
                      std::to_string(s.nMissedToday) + " missed; " +
                      (s.bConnected ? m_strEngineStatus : s.strConnection));
    WriteStatusFile();
}

void CStation::WriteStatusFile() {
    // The updated time alone does not make a new file: the status is
    // written when something else in it changed.
    CStationStatus compared = m_status;
    // Zeroed in the copy only; the file itself gets the real time whenever it is written.
    compared.tUpdated = 0;
    const std::string key = StationStatusJson(compared);
    if (key == m_strStatusWritten) return;
    m_strStatusWritten = key;
    const std::string path = m_strStateFolder + "/status.json";
    // Written beside the real file and renamed over it, so a reader finds either the old status or
    // the new one, never half of one.
    const std::string temporary = path + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const std::string text = StationStatusJson(m_status) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    // After a short write the previous status file stays in place.
    if (written) ::rename(temporary.c_str(), path.c_str());
}
