/*
 * Pairs the pictures new on the camera's card with shots whose pictures never arrived, and saves
 * them. Run lists the card, subtracts the paths in the listing file, and reads the shots released
 * since that listing from two days' records. Pairing is purely by position, so both lists must be
 * in shooting order and equally long before a picture is touched. The listing is rewritten last,
 * from the pictures left, as the baseline for the next run; a card that cannot be read returns
 * earlier and keeps the old baseline.
 */
#include "station/CStationCardFetch.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "camera/CByteViewStream.h"
#include "camera/SavePicture.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "storage/GetNextImageName.h"
#include "timelapse/RecordTime.h"

namespace {

// A shot of a day's record, with the record it is in.
struct CDayShot {
    CRecordedShot shot;
    bool bOpen = false;  // released, not saved, not fetched
    platform::CLocalDate date{};
    // Together with the shot number this identifies a shot, and it tells which file the late save
    // is written to.
    std::string strRecord;
};

bool IsJpeg(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".jpg") == 0;
}

// The root folder "/" is dropped, so a file there becomes "/A.JPG" and not "//A.JPG". This string
// is the key in the listing file and in the sets compared with it; in another form, pictures
// already listed would look new.
std::string PathOf(const CCardFile& file) {
    return (file.strFolder == "/" ? "" : file.strFolder) + "/" + file.strName;
}

// mktime normalises the date: for 1 March the day passed is 0, which becomes the last day of
// February. Noon keeps a clock change from moving the result to another date.
platform::CLocalDate DayBefore(const platform::CLocalDate& date) {
    std::tm noon{};
    noon.tm_year = date.nYear - 1900;
    noon.tm_mon = date.nMonth - 1;
    noon.tm_mday = date.nDay - 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::mktime(&noon);
    return {noon.tm_year + 1900, noon.tm_mon + 1, noon.tm_mday};
}

// The listing kept at the last connection: its time, or -1 when there is none.
std::time_t ReadListing(const std::string& path, std::set<std::string>* paths) {
    std::ifstream in(path);
    std::string line;
    std::time_t when = -1;
    // Without a readable time on the first line Run collects no shots, so that connection fetches
    // nothing and only writes a listing.
    if (!std::getline(in, line) || !ParseRecordTime(line, &when)) return -1;
    while (std::getline(in, line))
        if (!line.empty()) paths->insert(line);
    return when;
}

void WriteListing(const std::string& path, std::time_t now, const std::vector<CCardFile>& files) {
    std::string text = FormatRecordTime(now) + "\n";
    for (const CCardFile& file : files) text += PathOf(file) + "\n";
    // Written beside the listing and renamed over it only once fully written and synced, so a
    // failure or a power cut leaves the previous listing whole.
    const std::string temporary = path + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const bool written =
        ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (written) ::rename(temporary.c_str(), path.c_str());
}

// The shots of a day released at or after `since`, in release order.
void ShotsReleasedSince(const std::string& record, const platform::CLocalDate& date,
                        std::time_t since, std::vector<CDayShot>* shots) {
    CStationDay day;
    std::string error;
    // A day whose record cannot be read simply adds no shots.
    if (!CStationRecord::Read(record, &day, &error)) return;
    for (const CRecordedShot& shot : day.shots) {
        if (!shot.Released() || shot.tReleased < since || shot.nShot == 0) continue;
        shots->push_back({shot, false, date, record});
    }
    // The record path is compared too, because the vector already holds yesterday's shots when
    // today's are added, and a number alone could match the wrong day.
    for (const CRecordedShot& open : day.unfetched)
        for (CDayShot& shot : *shots)
            if (shot.strRecord == record && shot.shot.nShot == open.nShot) {
                shot.shot = open;
                shot.bOpen = true;
            }
}

std::string Plural(size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

void CStationCardFetch::Run(std::time_t now, const platform::CLocalDate& date,
                            CStationRecord& today, const DayFolderFn& dayFolder, const LogFn& log) {
    std::string error;
    std::unique_ptr<CRealCameraCard> card = m_open(&error);
    std::vector<CCardFile> files;
    if (card && !card->List(&files, &error)) card.reset();
    if (!card) {
        // Said once while it lasts; the connection that follows says more.
        if (error != m_strLastError) log(true, "the camera's card cannot be read: " + error);
        m_strLastError = error;
        return;
    }
    // Forgetting the error after a good read lets the same one be logged again if it returns.
    m_strLastError.clear();
    std::vector<CCardFile> pictures;
    for (const CCardFile& file : files)
        if (IsJpeg(file.strName)) pictures.push_back(file);

    std::set<std::string> before;
    const std::time_t listed = ReadListing(m_strListing, &before);
    std::vector<CDayShot> shots;
    if (listed >= 0) {
        // Yesterday goes first so that shots on both sides of midnight stay in release order,
        // which the pairing relies on.
        const platform::CLocalDate yesterday = DayBefore(date);
        for (const platform::CLocalDate& day : {yesterday, date})
            ShotsReleasedSince(dayFolder(day) + "/" + CStationRecord::NameFor(day), day, listed,
                               &shots);
    }
    std::vector<CCardFile> gained;
    for (const CCardFile& file : pictures)
        if (!before.count(PathOf(file))) gained.push_back(file);
    std::sort(gained.begin(), gained.end(), [](const CCardFile& a, const CCardFile& b) {
        return a.strFolder != b.strFolder ? a.strFolder < b.strFolder : a.strName < b.strName;
    });
    // The shots whose pictures are the gained ones, in their order.
    std::vector<CDayShot> expected;
    // With pictures kept on the card, saved shots hold their places in the order. Of three shots
    // with only the second open, three gained pictures are needed and only gained[1] is fetched;
    // when pictures are not kept, the same case expects one.
    for (const CDayShot& shot : shots)
        if (shot.bOpen || (m_bKeepOnCard && shot.shot.Saved())) expected.push_back(shot);
    const size_t open = size_t(
        std::count_if(expected.begin(), expected.end(), [](const CDayShot& s) { return s.bOpen; }));

    std::set<std::string> deleted;
    // A card that gained nothing holds none of them (a release the camera
    // refused): nothing to say.
    if (open > 0 && !gained.empty() && gained.size() != expected.size()) {
        const std::string why = "not fetched: the card gained " + Plural(gained.size(), "picture") +
                                " since the camera was last connected, for " +
                                Plural(expected.size(), "shot") +
                                "; which is the shot's is not known, so it stays on the card";
        // Only the open shots are reported; the others expected already have their pictures.
        for (const CDayShot& shot : expected)
            if (shot.bOpen) {
                today.Event("card", now, "shot " + std::to_string(shot.shot.nShot) + ": " + why);
                log(true, "shot " + std::to_string(shot.shot.nShot) + " " + why);
            }
    }
    for (size_t i = 0; open > 0 && gained.size() == expected.size() && i < expected.size(); ++i) {
        if (!expected[i].bOpen) continue;
        const CCardFile& file = gained[i];
        CRecordedShot shot = expected[i].shot;
        const std::string folder = dayFolder(expected[i].date);
        std::vector<uint8_t> bytes;
        std::string name;
        // The stream takes a 32-bit length, so the size is checked before the cast. A failure here
        // or in saving leaves the name empty, which is the sign tested below.
        if (card->Get(file, false, &bytes, nullptr, &error) && bytes.size() <= UINT32_MAX) {
            try {
                CByteViewStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
                // The name the release gave, or the next free one.
                const std::string hostFolder = platform::FromHostPath(folder) + "\\";
                const std::string stem = shot.files.empty() ? NextImageStem(hostFolder)
                                                            : hostFolder + shot.files.front() + ".";
                name = platform::ToHostPath(SavePicture(stream, stem, "jpg").strName);
            } catch (const psCException& e) {
                error = psTransferErrorText(e.Code());
            }
        }
        const std::string text = "shot " + std::to_string(shot.nShot) + " (" + PathOf(file) + ")";
        if (name.empty()) {
            log(true, text + " not fetched from the card: " + error);
            today.Event("card", now, text + ": not fetched: " + error);
            continue;
        }
        shot.tSaved = now;
        // Only the file name goes into the record; without a slash rfind gives npos, and adding 1
        // wraps to 0, keeping the whole name.
        shot.files = {name.substr(name.rfind('/') + 1)};
        shot.strOutcome = CStationRecord::kSavedLate;
        // Today's record is open in the station, so the change goes through that object;
        // yesterday's is appended to by path.
        if (expected[i].strRecord == today.Path())
            today.SavedLate(shot);
        else if (!CStationRecord::AppendSavedLate(expected[i].strRecord, shot, &error))
            log(true, error);
        log(false, text + " saved late: " + name);
        if (m_bKeepOnCard) continue;
        if (card->Delete(file, &error))
            deleted.insert(PathOf(file));
        else
            log(true, text + " saved, but not deleted from the card: " + error);
    }
    // A picture that could not be deleted stays in the listing, so it is not counted as gained
    // next time and cannot upset the pairing.
    std::vector<CCardFile> left;
    for (const CCardFile& file : pictures)
        if (!deleted.count(PathOf(file))) left.push_back(file);
    WriteListing(m_strListing, now, left);
}
