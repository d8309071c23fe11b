// The text of a sequence record, a CSV file with one line per event:
//
//   shot,due,released,saved,files,outcome
//   start,2026-12-18T20:05:00+01:00,,,,100 shots every 30 secs
//   1,2026-12-18T20:05:00+01:00,2026-12-18T20:05:01+01:00,2026-12-18T20:05:05+01:00,IMG_0001.jpg,saved
//   2,2026-12-18T20:05:30+01:00,,,,missed: not connected to camera
//   clock,2026-12-18T21:06:02+01:00,2026-12-18T20:06:02+01:00,,,the wall clock was set forward by
//   3600 secs end,2026-12-18T21:07:12+01:00,,,,abandoned after 4 shots: USB connection to camera
//   lost.
//
// A clock line is written once for each jump of the wall clock while the
// sequence runs: the time after the jump, and what the clock would have
// read without it. The schedule runs on the monotonic clock, so from there
// on its shots are due that much later (or earlier) on the wall clock.
//
// Several files of one shot are separated by "; ". Line breaks in a text
// become spaces, so every event stays on one line.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "timelapse/CRecordedShot.h"
#include "timelapse/CSequenceSchedule.h"

extern const char* const kSequenceRecordHeader;

std::string FormatStartRow(const CSequenceSchedule& schedule);
std::string FormatResumedRow(std::time_t now, int fromShot);
std::string FormatShotRow(const CRecordedShot& shot);
// The wall clock jumped by `jumpSecs` (negative: back) and now reads `now`.
std::string FormatClockRow(std::time_t now, std::int64_t jumpSecs);
std::string FormatEndRow(std::time_t now, const std::string& text);

// A record read back.
struct CRecordedSequence {
    CSequenceSchedule schedule;
    std::vector<CRecordedShot> shots;  // in the order written
    bool bEnded = false;               // it has an end line
    std::string strEnd;                // that line's text
    // The wall clock's jumps the clock lines recorded, added up: the shots
    // still to come are due this much later on the wall clock than the
    // start line says.
    std::int64_t nClockJumpSecs = 0;
};

// False, with a reason, for a text that is no sequence record or has no
// start line. Lines cut short by a crash at the end are skipped.
bool ParseSequenceRecord(const std::string& text, CRecordedSequence* sequence, std::string* error);
// The shots of any record in this format, a sequence's or a station day's
// (whose start and event lines are its own), in the order written, a
// shot's end standing for its release line. False, with a reason, for a
// text without the header.
bool ParseRecordedShots(const std::string& text, std::vector<CRecordedShot>* shots,
                        std::string* error);
