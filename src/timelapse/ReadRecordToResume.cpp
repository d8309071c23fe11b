#include "timelapse/ReadRecordToResume.h"

#include "timelapse/CSequenceLog.h"
#include "timelapse/CTimeLapseSequencer.h"

CResumeVerdict ReadRecordToResume(const std::string& path, CRecordedSequence* recorded,
                                  std::string* error) {
    if (!CSequenceLog::Read(path, recorded, error)) return CResumeVerdict::kUnreadable;
    if (recorded->bEnded && recorded->strEnd == CTimeLapseSequencer::kCompletedEnd)
        return CResumeVerdict::kCompleted;
    return CResumeVerdict::kGoesOn;
}

std::string NothingToResumeText(const std::string& path) {
    return "The sequence of " + path + " was completed; there is nothing to resume.";
}
