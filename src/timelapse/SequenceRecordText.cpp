/*
 * Writes the rows of a sequence record and reads them back. Each row goes through JoinCsvLine with
 * six fields, and the parsers take only lines that SplitCsvLine splits into six again. The first
 * field decides what a row is: a word for an event, a number for a shot. Both parsers check the
 * header line first and then fold the rows in file order, so a later row can replace or cancel
 * what an earlier one said.
 */
#include "timelapse/SequenceRecordText.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "timelapse/CsvLine.h"
#include "timelapse/RecordTime.h"

const char* const kSequenceRecordHeader = "shot,due,released,saved,files,outcome";

namespace {

constexpr const char* kFileSeparator = "; ";
constexpr size_t kColumns = 6;

std::string TimeOrEmpty(std::time_t t) {
    // Zero stands for a time that never came, and is written as an empty field.
    return t == 0 ? std::string() : FormatRecordTime(t);
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        // The parsers read line by line, so a break inside a text would cut its row in two.
        // Dropping the carriage return first turns a CR LF pair into one space, not two.
        if (c == '\r') continue;
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

std::string EventRow(const char* kind, std::time_t t, const std::string& text) {
    return JoinCsvLine({kind, FormatRecordTime(t), "", "", "", OneLine(text)});
}

std::vector<std::string> SplitFiles(const std::string& field) {
    std::vector<std::string> files;
    size_t at = 0;
    while (at < field.size()) {
        size_t end = field.find(kFileSeparator, at);
        if (end == std::string::npos) end = field.size();
        files.push_back(field.substr(at, end - at));
        // Steps over the two characters of the separator. After the last name, end is the field's
        // size, so this passes it and the loop stops.
        at = end + 2;
    }
    return files;
}

bool ParseStart(const std::vector<std::string>& fields, CSequenceSchedule* schedule) {
    int shots = 0, interval = 0, used = 0;
    if (!ParseRecordTime(fields[1], &schedule->tStart)) return false;
    // %n stores how many characters were matched and is not counted in the result, hence 2 for two
    // numbers. It stays 0 when the closing "secs" does not match, so comparing it with the field's
    // size refuses both a cut text and anything after it.
    if (std::sscanf(fields[5].c_str(), "%d shots every %d secs%n", &shots, &interval, &used) != 2 ||
        size_t(used) != fields[5].size() || shots < 1 || interval < 0)
        return false;
    schedule->nShots = shots;
    schedule->nInterval = interval;
    return true;
}

bool ParseShot(const std::vector<std::string>& fields, CRecordedShot* shot) {
    char* end = nullptr;
    const long number = std::strtol(fields[0].c_str(), &end, 10);
    // A word such as "resumed" stops strtol at its first letter and is refused here, which is how
    // ParseRecordedShots passes over event rows.
    if (fields[0].empty() || *end != '\0' || number < 1) return false;
    shot->nShot = int(number);
    if (!ParseRecordTime(fields[1], &shot->tDue)) return false;
    if (!fields[2].empty() && !ParseRecordTime(fields[2], &shot->tReleased)) return false;
    if (!fields[3].empty() && !ParseRecordTime(fields[3], &shot->tSaved)) return false;
    shot->files = SplitFiles(fields[4]);
    shot->strOutcome = fields[5];
    return true;
}

}  // namespace

std::string FormatStartRow(const CSequenceSchedule& schedule) {
    return EventRow("start", schedule.tStart,
                    std::to_string(schedule.nShots) + " shots every " +
                        std::to_string(schedule.nInterval) + " secs");
}

std::string FormatResumedRow(std::time_t now, int fromShot) {
    return EventRow("resumed", now, "from shot " + std::to_string(fromShot));
}

std::string FormatShotRow(const CRecordedShot& shot) {
    std::string files;
    for (const std::string& file : shot.files) {
        if (!files.empty()) files += kFileSeparator;
        files += file;
    }
    return JoinCsvLine({std::to_string(shot.nShot), FormatRecordTime(shot.tDue),
                        TimeOrEmpty(shot.tReleased), TimeOrEmpty(shot.tSaved), files,
                        OneLine(shot.strOutcome)});
}

std::string FormatClockRow(std::time_t now, std::int64_t jumpSecs) {
    const std::int64_t size = jumpSecs < 0 ? -jumpSecs : jumpSecs;
    // The third field is the time without the jump, and ParseSequenceRecord gets the jump back as
    // the second field minus the third. With now at 1000 and a jump of -60 it holds 1060, and 1000
    // - 1060 gives -60 again.
    return JoinCsvLine(
        {"clock", FormatRecordTime(now), FormatRecordTime(std::time_t(now - jumpSecs)), "", "",
         std::string("the wall clock was set ") + (jumpSecs < 0 ? "back" : "forward") + " by " +
             std::to_string(size) + " secs"});
}

std::string FormatEndRow(std::time_t now, const std::string& text) {
    return EventRow("end", now, text);
}

namespace {

// A shot's end follows its release line: the end stands for both.
void KeepShot(std::vector<CRecordedShot>& shots, const CRecordedShot& shot) {
    // Comparing with the last shot is enough because event rows never enter this list: a clock row
    // between a shot's release and its end does not part them. A shot of another number, or one
    // after an ended shot, is added as a new entry.
    if (!shots.empty() && shots.back().OnItsWay() && shots.back().nShot == shot.nShot)
        shots.back() = shot;
    else
        shots.push_back(shot);
}

}  // namespace

bool ParseRecordedShots(const std::string& text, std::vector<CRecordedShot>* shots,
                        std::string* error) {
    shots->clear();
    std::istringstream in(text);
    std::string line;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // a header line with a trailing carriage return still passes. An empty text has no first line
    // and fails as well.
    if (!std::getline(in, line) || line.rfind(kSequenceRecordHeader, 0) != 0) {
        *error = "not a time-lapse or station record (its first line is not \"" +
                 std::string(kSequenceRecordHeader) + "\")";
        return false;
    }
    std::vector<std::string> fields;
    CRecordedShot shot;
    while (std::getline(in, line))
        if (SplitCsvLine(line, &fields) && fields.size() == kColumns && ParseShot(fields, &shot))
            KeepShot(*shots, shot);
    return true;
}

bool ParseSequenceRecord(const std::string& text, CRecordedSequence* sequence, std::string* error) {
    *sequence = CRecordedSequence{};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind(kSequenceRecordHeader, 0) != 0) {
        *error = "not a time-lapse record (its first line is not \"" +
                 std::string(kSequenceRecordHeader) + "\")";
        return false;
    }
    bool started = false;
    std::vector<std::string> fields;
    while (std::getline(in, line)) {
        // A line the program was writing when it was killed is incomplete:
        // it is left out rather than misread.
        if (!SplitCsvLine(line, &fields) || fields.size() != kColumns) continue;
        if (fields[0] == "start") {
            // The first start row that parses sets the schedule, and later ones are ignored.
            if (!started) started = ParseStart(fields, &sequence->schedule);
        } else if (fields[0] == "end") {
            sequence->bEnded = true;
            sequence->strEnd = fields[5];
        } else if (fields[0] == "resumed") {
            // The sequence went on after its end row, so that end no longer holds. strEnd keeps
            // the old text and means something only while bEnded is true.
            sequence->bEnded = false;
        } else if (fields[0] == "clock") {
            std::time_t after = 0, before = 0;
            // Both times must parse before the jump counts. Jumps add up with their signs, so one
            // of 3600 forward and one of 3600 back leave 0.
            if (ParseRecordTime(fields[1], &after) && ParseRecordTime(fields[2], &before))
                sequence->nClockJumpSecs += std::int64_t(after) - std::int64_t(before);
        } else {
            CRecordedShot shot;
            if (ParseShot(fields, &shot)) KeepShot(sequence->shots, shot);
        }
    }
    // Shots without a schedule cannot be planned further, so a record with a good header still
    // fails here.
    if (!started) {
        *error = "the record has no start line";
        return false;
    }
    return true;
}
