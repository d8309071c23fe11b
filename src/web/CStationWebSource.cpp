/*
 * Holds what passes between the loop's thread and the server's threads. Status travels one way as
 * a copy under m_mutex, and requests travel the other way as three atomic flags. Day records come
 * from disk through ReadDay, which Shots and PicturePath share and which keeps parsed days in
 * m_mapDays. Picture and movie paths are returned relative to the picture folder.
 */
#include "web/CStationWebSource.h"

#include <sys/stat.h>

#include <algorithm>

#include "station/CDayMovie.h"
#include "station/DayPlanText.h"
#include "station/PlanDay.h"
#include "web/StationStatusWords.h"
#include "web/WebNames.h"

namespace {

constexpr size_t kDaysKept = 16;  // records kept read (today's and the week's, with room)

// "2027/01/04" for "2027-01-04".
std::string DayFolderOf(const std::string& day) {
    // Cuts at fixed positions, so the text must already have the YYYY-MM-DD form; substr throws
    // std::out_of_range on one shorter than eight characters.
    return day.substr(0, 4) + "/" + day.substr(5, 2) + "/" + day.substr(8, 2);
}

// The day and name of a picture in the dated tree under `folder`; false
// for a path elsewhere.
bool DayAndName(const std::string& folder, const std::string& path, std::string* day,
                std::string* name) {
    // The slash after the folder keeps a neighbour such as /p2 from passing for /p. With folder
    // /p, the path /p/2027/01/04/a.jpg gives day 2027-01-04 and name a.jpg.
    if (path.rfind(folder + "/", 0) != 0) return false;
    const std::string relative = path.substr(folder.size() + 1);  // YYYY/MM/DD/NAME
    // Ten characters of date, a slash and at least one of name make twelve; the size is tested
    // first so that the indexing stays in range.
    if (relative.size() < 12 || relative[4] != '/' || relative[7] != '/' || relative[10] != '/')
        return false;
    *day = relative.substr(0, 4) + "-" + relative.substr(5, 2) + "-" + relative.substr(8, 2);
    *name = relative.substr(11);
    return IsDayText(*day) && IsPictureName(*name);
}

CWebShot WebShot(const CRecordedShot& shot, const std::string& folder) {
    CWebShot web;
    web.nShot = shot.nShot;
    web.tDue = shot.tDue;
    web.tReleased = shot.tReleased;
    web.tSaved = shot.tSaved;
    web.files = shot.files;
    web.strFolder = folder;
    web.strOutcome = shot.strOutcome;
    // A shot asked for outside the plan has no number in the record.
    web.bOnDemand = shot.nShot == 0 && shot.tReleased != 0;
    return web;
}

}  // namespace

CStationWebSource::CStationWebSource(CStationFile file) : m_file(std::move(file)) {}

void CStationWebSource::Publish(const CStationStatus& status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

int CStationWebSource::TakeRequests() {
    // exchange reads and clears a flag in one step, so a request made meanwhile is either taken
    // now or left for the next call. Shoot and pause together give 1 | 2 = 3.
    return (m_bShootNow.exchange(false) ? kRequestShoot : 0) |
           (m_bPause.exchange(false) ? kRequestPause : 0) |
           (m_bResume.exchange(false) ? kRequestResume : 0);
}

CWebStatus CStationWebSource::Status() const {
    CStationStatus status;
    {
        // Held only for the copy; the words and fields are made from it afterwards, so Publish
        // does not wait for them.
        std::lock_guard<std::mutex> lock(m_mutex);
        status = m_status;
    }
    CWebStatus web;
    web.tNow = std::time(nullptr);
    web.strState = StationStateWord(status);
    web.strText = StationStatusSentence(status);
    web.bPaused = status.bPaused;
    web.bConnected = status.bConnected;
    web.strConnection = status.strConnection;
    if (DayAndName(m_file.strFolder, status.strLastPicture, &web.strLastDay, &web.strLastName))
        web.tLastPicture = status.tLastPicture;
    web.tNextShot = status.tNextShot;
    web.nShotsToday = status.nShotsToday;
    web.nMissedToday = status.nMissedToday;
    web.nFreeBytes = status.nFreeBytes;
    web.dDaysLeft = status.dDaysLeft;
    return web;
}

std::optional<CStationDay> CStationWebSource::ReadDay(const std::string& day) const {
    platform::CLocalDate date{};
    if (!ParseDate(day, &date)) return std::nullopt;
    const std::string path =
        m_file.strFolder + "/" + DayFolderOf(day) + "/" + CStationRecord::NameFor(date);
    struct stat info {};
    // Size and time are taken before the read: if the record is replaced in between, the old stamp
    // is stored with the new content, and the next call sees the difference and reads again.
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto known = m_mapDays.find(day);
        if (known != m_mapDays.end() && known->second.size == info.st_size &&
            known->second.tModified == info.st_mtim.tv_sec &&
            known->second.nModifiedNanoseconds == info.st_mtim.tv_nsec)
            return known->second.day;
    }
    CReadDay read;
    std::string error;
    if (!CStationRecord::Read(path, &read.day, &error)) return std::nullopt;
    read.size = info.st_size;
    read.tModified = info.st_mtim.tv_sec;
    read.nModifiedNanoseconds = info.st_mtim.tv_nsec;
    // The file was read without the lock, so two threads may read the same day at once; the later
    // one overwrites the entry.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A full map is emptied whole rather than trimmed; days asked for after that are read from
    // disk again.
    if (m_mapDays.size() >= kDaysKept) m_mapDays.clear();
    m_mapDays[day] = read;
    return read.day;
}

std::optional<std::vector<CWebShot>> CStationWebSource::Shots(const std::string& day) const {
    const std::optional<CStationDay> read = ReadDay(day);
    if (!read) return std::nullopt;
    std::vector<CWebShot> shots;
    for (const CRecordedShot& shot : read->shots) shots.push_back(WebShot(shot, DayFolderOf(day)));
    // Slots that passed unshot are shots missed too, in their place by time.
    for (const CRecordedShot& slot : read->skipped)
        shots.push_back(WebShot(slot, DayFolderOf(day)));
    // A shot with no due time sorts by its release. Shots due at 100 and 200 with a slot skipped
    // at 150 come out as 100, 150, 200; on equal times the stable sort leaves the recorded shot
    // before the slot.
    std::stable_sort(shots.begin(), shots.end(), [](const CWebShot& a, const CWebShot& b) {
        return (a.tDue ? a.tDue : a.tReleased) < (b.tDue ? b.tDue : b.tReleased);
    });
    return shots;
}

std::optional<CWebPlan> CStationWebSource::Plan(const std::string& day) const {
    platform::CLocalDate date{};
    if (!ParseDate(day, &date)) return std::nullopt;
    const CDayPlan plan = PlanDay(m_file, date);
    CWebPlan web;
    web.strDate = day;
    // Without sun times the four fields keep their defaults, while the windows are still filled
    // in.
    if (plan.bHasSun) {
        web.tDawn = plan.sun.tDawn;
        web.tSunrise = plan.sun.tSunrise;
        web.tSunset = plan.sun.tSunset;
        web.tDusk = plan.sun.tDusk;
    }
    for (const CPlannedWindow& window : plan.windows)
        web.windows.push_back({window.tFrom, window.tTo, window.nInterval, window.strProfile});
    return web;
}

std::optional<std::string> CStationWebSource::PicturePath(const std::string& day,
                                                          const std::string& name) const {
    const std::optional<CStationDay> read = ReadDay(day);
    if (!read) return std::nullopt;
    // Only names in the day's record are given out: a file that lies in the folder but is not
    // listed there yields nullopt.
    for (const CRecordedShot& shot : read->shots)
        for (const std::string& file : shot.files)
            if (file == name) return DayFolderOf(day) + "/" + name;
    return std::nullopt;
}

std::optional<std::string> CStationWebSource::MoviePath(const std::string& day) const {
    platform::CLocalDate date{};
    if (!IsDayText(day) || !ParseDate(day, &date)) return std::nullopt;
    const std::string relative =
        DayFolderOf(day) + "/" + CDayMovie::MovieFor(CStationRecord::NameFor(date));
    struct stat info {};
    if (stat((m_file.strFolder + "/" + relative).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return relative;
}

CWebControlResult CStationWebSource::ShootNow() {
    // This only raises a flag, so several calls before the loop takes it count as one request.
    m_bShootNow = true;
    return {true, "A shot will be taken as soon as the camera is ready."};
}

CWebControlResult CStationWebSource::Pause() {
    // The opposite request is dropped first: of a resume and then a pause made before the loop
    // looks, only the pause is left. Resume mirrors this.
    m_bResume = false;
    m_bPause = true;
    return {true, "The station pauses: shots due are missed until it is resumed."};
}

CWebControlResult CStationWebSource::Resume() {
    m_bPause = false;
    m_bResume = true;
    return {true, "The station goes on shooting."};
}
