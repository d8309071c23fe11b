// The record of an interrupted sequence, read back to go on with it: the
// command line's --resume and the Time Lapse dialog's Resume... both start
// here, then plan the rest (PlanResume), append to the record
// (CSequenceLog::Append) and resume the sequencer.
#pragma once

#include <string>

#include "timelapse/SequenceRecordText.h"

enum class CResumeVerdict {
    kGoesOn,      // stopped, abandoned or cut short: the rest can be taken
    kCompleted,   // nothing left to resume
    kUnreadable,  // no sequence record: `error` says why
};

// Reads the record at `path` (a host path) into `recorded`. A shot that was
// on its way when the sequence stopped (killed between release and end) is
// settled from the disk: saved if its picture is there under the name its
// release line gives, relative to the record's folder; not saved otherwise.
CResumeVerdict ReadRecordToResume(const std::string& path, CRecordedSequence* recorded,
                                  std::string* error);

// What is said of a completed sequence's record.
std::string NothingToResumeText(const std::string& path);
