// The record of one station day, in that day's picture folder
// ("2027/01/04/Station-20270104.csv"), in the time-lapse record's format:
// the same header and columns, shot lines as a sequence writes them, and
// event lines of the station's own kinds, each appended and synced before
// the station goes on:
//
//   shot,due,released,saved,files,outcome
//   start,2027-01-04T07:45:00+01:00,,,,station /etc/station.toml: 2 windows
//   1,2027-01-04T07:45:00+01:00,2027-01-04T07:45:01+01:00,,IMG_0001,released, on its way
//   1,2027-01-04T07:45:00+01:00,2027-01-04T07:45:01+01:00,2027-01-04T07:45:04+01:00,IMG_0001.jpg,saved
//   2,2027-01-04T07:46:00+01:00,,,,missed: not connected to camera
//   camera,2027-01-04T07:46:30+01:00,,,,reset the USB device /dev/bus/usb/001/005
//   clock,2027-01-04T08:47:00+01:00,2027-01-04T07:47:00+01:00,,,the wall clock was set forward by
//   3600 secs storage,...,,,,stopped shooting: 1.2GB free, below keep_free 2GB
//   removed,...,,,,2027/01/01/IMG_0001.jpg: to keep 2GB free
//   asked,2027-01-04T09:12:00+01:00,2027-01-04T09:12:00+01:00,...,IMG_0007.jpg,saved
//   hook,...,,,,saved hook /usr/local/bin/upload: exited with 3
//   4,...,...,,,not saved: USB connection to camera lost.
//   4,...,...,2027-01-04T09:20:05+01:00,IMG_0009.jpg,saved late (fetched from the card ...)
//   card,...,,,,shot 5: not fetched: the card gained 2 pictures for 1 shot
//   resumed,...,,,,from shot 3
//   end,...,,,,stopped by SIGTERM
//
// A station started again on the same day goes on with the same record
// (a resumption line), numbering its shots after the last one written.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "timelapse/ITimeLapseRecord.h"

// A station day read back.
struct CStationDay {
    std::vector<CRecordedShot> shots;  // a shot's end replaces its release line
    bool bEnded = false;               // its last start or resumption has an end line
    int nLastShot = 0;
    // Slots that passed before they could be shot ("missed" lines), and
    // each of them as Read finds it (its due time and "missed: why"; the
    // web page plots them).
    int nSkipped = 0;
    std::vector<CRecordedShot> skipped;
    // Shots saved, and shots missed or not saved.
    int nSaved = 0;
    int nFailed = 0;
    // Files the "removed" lines name, relative to the record's folder.
    std::vector<std::string> removed;
    // Shots released and not saved, their files the name the release gave
    // (no extension), that no "saved late" line has settled: their
    // pictures may still be on the camera's card.
    std::vector<CRecordedShot> unfetched;
};

class CStationRecord : public ITimeLapseRecord {
public:
    CStationRecord() = default;
    ~CStationRecord() override;
    CStationRecord(const CStationRecord&) = delete;
    CStationRecord& operator=(const CStationRecord&) = delete;

    // The record's name in a day's folder.
    static std::string NameFor(const platform::CLocalDate& date);
    // Opens the day's record at `path` (its folder must exist): a new one
    // gets the header and a start line with `startText`; an existing one is
    // read back, its shots still on their way are settled as not saved, and
    // a resumption line follows. False, with `error`, when it cannot be
    // written.
    bool Open(const std::string& path, std::time_t now, const std::string& startText,
              std::string* error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_strPath; }
    // The day's tallies (shots saved, failed, skipped, the last number) and
    // the removals; its shots are not kept, so a station that shoots every
    // second of a day holds no more than at its start: Read gives them.
    const CStationDay& Day() const { return m_day; }
    // Why the last line could not be written; "" once one is written again.
    const std::string& WriteError() const { return m_strWriteError; }

    // A station event: kind "camera", "storage", "removed", "hook", "clock".
    void Event(const std::string& kind, std::time_t now, const std::string& text);

    // A shot asked for outside the plan (the web page's "shoot now"): an
    // "asked" line with the shot's times, files and outcome.
    void Asked(const CRecordedShot& shot);

    // A shot released and not saved whose picture was fetched from the
    // card at a later connection: a shot line with its number, due and
    // release times, its saved time and file, and kSavedLate.
    void SavedLate(const CRecordedShot& shot);
    // The same line appended to another day's record at `path`. False,
    // with `error`, when it cannot be written.
    static bool AppendSavedLate(const std::string& path, const CRecordedShot& shot,
                                std::string* error);

    // ITimeLapseRecord: the station writes its own start and resumption.
    void SequenceStarted(const CSequenceSchedule&) override {}
    void SequenceResumed(std::time_t, int) override {}
    void ShotReleased(const CRecordedShot& shot) override;
    void ShotEnded(const CRecordedShot& shot) override;
    void SequenceEnded(std::time_t now, const std::string& text) override;
    void WallClockJumped(std::time_t now, std::int64_t jumpSecs);

    // Reads a station day's record; false, with `error`, for a file that is
    // none.
    static bool Read(const std::string& path, CStationDay* day, std::string* error);

    static constexpr const char* kSavedLate =
        "saved late (fetched from the card after the connection came back)";
    static constexpr const char* kSettledOnResume =
        "not saved: the station stopped while it was on its way (released, on the camera's "
        "card)";

private:
    void WriteLine(const std::string& line);
    void Remember(const CRecordedShot& shot);

    int m_fd = -1;
    std::string m_strPath;
    CStationDay m_day;
    std::string m_strWriteError;
    bool m_bLineCut = false;  // the last write stopped inside its line
};
