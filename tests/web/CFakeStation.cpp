/*
 * Takes pictures with the simulated camera, files them in year/month/day folders and as
 * latest.jpg, and keeps a record of shots and misses for each day. Shots come from direct calls to
 * Shoot or from the thread that RunLoop starts and StopLoop joins; both paths share the day map
 * and status under one mutex. ShootNow, Pause and Resume set atomic flags that the loop reads when
 * it wakes.
 */
#include "CFakeStation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "psdkinc/psReleaseParams.h"
#include "simcam/SimModels.h"
#include "simcam/SimPictureSynth.h"
#include "web/WebNames.h"

namespace {

// The search starts at 1 so that a leading slash is not taken for a folder: "/a/b" makes "/a",
// then "/a/b". Results of mkdir are ignored because the folders usually exist already.
void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<uint8_t> SimulatedPicture(std::time_t t, int thirds, int sizeCode) {
    const simcam::SimModel& model = *simcam::FindModel("PowerShot G2");
    psReleaseParams block = simcam::InitialReleaseParams(model);
    block.nImageSize = static_cast<uint8_t>(sizeCode);
    // Shifts -6 .. 6 onto table indexes 0 .. 12, so 0 thirds reads entry 6. The index is not
    // checked, so callers must keep to that range.
    block.nExposureComp = kCompensationCodes[static_cast<size_t>(thirds + 6)];
    const simcam::SimShot shot = simcam::PlanShot(model, block, 0, "station", t);
    return simcam::SynthesisePictures(shot).fullView;
}

}  // namespace

CFakeStation::CFakeStation(std::string strFolder) : m_strFolder(std::move(strFolder)) {
    m_status.tNow = std::time(nullptr);
    m_status.strState = "shooting";
    m_status.strText = "Shooting every minute; the camera answers.";
    m_status.bConnected = true;
    m_status.strConnection = "PowerShot G2 (simulated camera)";
    m_status.nFreeBytes = int64_t{5} << 30;
    m_status.dDaysLeft = 12.5;
}

CFakeStation::~CFakeStation() {
    StopLoop();
}

std::string CFakeStation::Today() const {
    return LocalDayText(std::time(nullptr));
}

std::string CFakeStation::DayFolder(const std::string& day) const {
    return day.substr(0, 4) + "/" + day.substr(5, 2) + "/" + day.substr(8, 2);
}

std::string CFakeStation::Shoot(std::time_t t, int thirds, bool bOnDemand, int nSizeCode) {
    // Synthesis runs before the lock is taken, so status and shot queries need not wait for it.
    const std::vector<uint8_t> picture = SimulatedPicture(t, thirds, nSizeCode);
    const std::string day = LocalDayText(t);
    std::lock_guard<std::mutex> lock(m_mutex);
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", m_nNextNumber++);
    const std::string folder = DayFolder(day);
    MakeFolders(m_strFolder + "/" + folder);
    WriteFile(m_strFolder + "/" + folder + "/" + name, picture);
    // Published as the station does it: a new file renamed over the old one.
    WriteFile(LatestPath() + ".new", picture);
    // Rename replaces the name in one step, so a reader opening latest.jpg gets a whole picture,
    // old or new.
    std::rename((LatestPath() + ".new").c_str(), LatestPath().c_str());
    std::vector<CWebShot>& shots = m_mapDays[day];
    CWebShot shot;
    // Numbers start at 1 each day and count misses too, since Miss appends to the same list.
    shot.nShot = int(shots.size()) + 1;
    shot.tDue = bOnDemand ? 0 : t;
    shot.tReleased = t;
    shot.tSaved = t;
    shot.files = {name};
    shot.strFolder = folder;
    shot.strOutcome = "saved";
    shot.bOnDemand = bOnDemand;
    shots.push_back(shot);
    m_status.strLastDay = day;
    m_status.strLastName = name;
    m_status.tLastPicture = t;
    m_status.tNow = std::time(nullptr);
    // A shot given a time on another day joins that day's record but leaves today's count alone.
    if (day == Today()) ++m_status.nShotsToday;
    return name;
}

void CFakeStation::Miss(std::time_t t, const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CWebShot>& shots = m_mapDays[LocalDayText(t)];
    CWebShot shot;
    shot.nShot = int(shots.size()) + 1;
    shot.tDue = t;
    shot.strOutcome = "missed: " + reason;
    shots.push_back(shot);
    if (LocalDayText(t) == Today()) ++m_status.nMissedToday;
}

void CFakeStation::RunLoop(std::chrono::milliseconds interval) {
    // Cleared so the loop can run again after StopLoop. A loop still running must be stopped
    // first: assigning over a joinable std::thread ends the program.
    m_bStopping = false;
    m_threadLoop = std::thread([this, interval] { Loop(interval); });
}

void CFakeStation::StopLoop() {
    {
        // Setting the flag under the mutex keeps it from falling between the loop's check and its
        // sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_cvStop.notify_all();
    // Joined without the mutex, which the loop needs in order to finish. The joinable test lets
    // the destructor call this again after a test already has.
    if (m_threadLoop.joinable()) m_threadLoop.join();
}

std::chrono::milliseconds CFakeStation::LongestLateness() const {
    return std::chrono::milliseconds(m_nLongestLateMs.load());
}

void CFakeStation::Loop(std::chrono::milliseconds interval) {
    auto due = std::chrono::steady_clock::now() + interval;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // False means the due time came with no flag set, so a timed shot follows. The lock's
            // scope ends before Shoot, which locks the same mutex.
            if (m_cvStop.wait_until(lock, due,
                                    [this] { return m_bStopping || m_bShootNow.load(); }))
                if (m_bStopping) return;
        }
        // Exchange reads and clears the flag at once, so several requests before a wake give one
        // shot. It comes before the pause test, so a paused station still shoots on demand, and
        // due stays unchanged.
        if (m_bShootNow.exchange(false)) {
            Shoot(std::time(nullptr), 0, true, m_nLoopSize);
            ++m_nOnDemandShots;
            continue;
        }
        const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - due);
        if (late.count() > m_nLongestLateMs) m_nLongestLateMs = late.count();
        if (!m_bPaused) {
            // Steps the brightness through -2, -1, 0, 1, 2 and round again, so neighbouring
            // pictures differ.
            Shoot(std::time(nullptr), (m_nLoopShots % 5) - 2, false, m_nLoopSize);
            ++m_nLoopShots;
        }
        // Counts from the previous due time, not from now, so the time a shot takes doesn't add up
        // as drift. It advances while paused too, so resuming sets off no burst of overdue shots.
        due += interval;
    }
}

CWebStatus CFakeStation::Status() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    CWebStatus status = m_status;
    status.tNow = std::time(nullptr);
    status.bPaused = m_bPaused;
    if (m_bPaused) {
        // Only the copy is changed; m_status keeps its shooting text, so Resume has nothing to
        // restore.
        status.strState = "paused";
        status.strText = "Paused from the web page; no shots until resumed.";
    }
    return status;
}

std::optional<std::vector<CWebShot>> CFakeStation::Shots(const std::string& day) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_mapDays.find(day);
    if (found == m_mapDays.end()) return std::nullopt;
    return found->second;
}

std::optional<CWebPlan> CFakeStation::Plan(const std::string& day) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_plan.strDate != day) return std::nullopt;
    return m_plan;
}

// Matches only names recorded for that day, and the path it returns is relative to
// PictureFolder().
std::optional<std::string> CFakeStation::PicturePath(const std::string& day,
                                                     const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_mapDays.find(day);
    if (found == m_mapDays.end()) return std::nullopt;
    for (const CWebShot& shot : found->second)
        for (const std::string& file : shot.files)
            if (file == name) return shot.strFolder + "/" + file;
    return std::nullopt;
}

CWebControlResult CFakeStation::ShootNow() {
    m_bShootNow = true;
    { std::lock_guard<std::mutex> lock(m_mutex); }  // the loop is waiting or sees the flag
    m_cvStop.notify_all();
    return {true, "A shot will be taken now."};
}

CWebControlResult CFakeStation::Pause() {
    m_bPaused = true;
    return {true, "Paused."};
}

CWebControlResult CFakeStation::Resume() {
    m_bPaused = false;
    return {true, "Resumed."};
}
