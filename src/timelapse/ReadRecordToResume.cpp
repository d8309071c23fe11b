#include "timelapse/ReadRecordToResume.h"

#include <sys/stat.h>

#include <algorithm>

#include "timelapse/CSequenceLog.h"
#include "timelapse/CTimeLapseSequencer.h"

namespace {

// The extensions a shot's files are saved with: a JPEG, or a raw shot's
// .crw and .thm. A file still being written has another name, so a name
// that exists is a picture safely on disk.
constexpr const char* kPictureExtensions[] = {".jpg", ".crw", ".thm"};

void Settle(CRecordedShot& shot, const std::string& folder) {
    const std::string stem = shot.files.empty() ? std::string() : shot.files[0];
    shot.files.clear();
    shot.bSettledOnResume = true;
    if (!stem.empty()) {
        const std::string base = stem[0] == '/' ? stem : folder + stem;
        for (const char* extension : kPictureExtensions) {
            struct stat info {};
            if (::stat((base + extension).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            shot.files.push_back(stem + extension);
            shot.tSaved = std::max<std::time_t>(shot.tSaved, info.st_mtime);
        }
    }
    shot.strOutcome = shot.files.empty()
                          ? "not saved: the sequence stopped while the shot was on its way"
                          : "saved (found when the sequence was resumed)";
}

}  // namespace

CResumeVerdict ReadRecordToResume(const std::string& path, CRecordedSequence* recorded,
                                  std::string* error) {
    if (!CSequenceLog::Read(path, recorded, error)) return CResumeVerdict::kUnreadable;
    if (recorded->bEnded && recorded->strEnd == CTimeLapseSequencer::kCompletedEnd)
        return CResumeVerdict::kCompleted;
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    for (CRecordedShot& shot : recorded->shots)
        if (shot.OnItsWay()) Settle(shot, folder);
    return CResumeVerdict::kGoesOn;
}

std::string NothingToResumeText(const std::string& path) {
    return "The sequence of " + path + " was completed; there is nothing to resume.";
}
