// A sequence record on disk: every event is appended as one CSV line and
// synced before the sequence goes on, so a record survives the program
// being killed or the machine losing power. File names of pictures in the
// record's own folder are written without the folder.
#pragma once

#include <string>
#include <vector>

#include "timelapse/ITimeLapseRecord.h"
#include "timelapse/SequenceRecordText.h"

class CSequenceLog : public ITimeLapseRecord {
public:
    CSequenceLog() = default;
    ~CSequenceLog() override;
    CSequenceLog(const CSequenceLog&) = delete;
    CSequenceLog& operator=(const CSequenceLog&) = delete;

    // Creates the record at `path` (a host path) with its header line. An
    // existing file is never overwritten: false, with the reason.
    bool Create(const std::string& path, std::string* error);
    // Creates a new record in `folder` (a host path) named after the
    // sequence's start, "TimeLapse-20261218-190500.csv", or with "-2", "-3"
    // ... added when a record of that second exists.
    bool CreateIn(const std::string& folder, std::time_t start, std::string* error);
    // Opens an existing record to go on writing it (a resumed sequence).
    // A record another open CSequenceLog holds (a sequence still running,
    // in this program or another) is refused.
    bool Append(const std::string& path, std::string* error);
    // Reads a record back.
    static bool Read(const std::string& path, CRecordedSequence* sequence, std::string* error);

    const std::string& Path() const { return m_strPath; }
    bool IsOpen() const { return m_fd >= 0; }
    // The shots written since the record was opened.
    const std::vector<CRecordedShot>& Shots() const { return m_shots; }
    // Why the first line that could not be written failed; "" while all were.
    const std::string& WriteError() const { return m_strWriteError; }

    // ITimeLapseRecord.
    void SequenceStarted(const CSequenceSchedule& schedule) override;
    void SequenceResumed(std::time_t now, int fromShot) override;
    void ShotReleased(const CRecordedShot& shot) override;
    void ShotEnded(const CRecordedShot& shot) override;
    void WallClockJumped(std::time_t now, std::int64_t jumpSecs) override;
    void SequenceEnded(std::time_t now, const std::string& text) override;

private:
    bool Open(const std::string& path, int flags, std::string* error);
    void WriteLine(const std::string& line);
    std::string InFolder(const std::string& file) const;

    int m_fd = -1;
    std::string m_strPath;
    std::string m_strFolder;  // with its trailing '/'
    std::vector<CRecordedShot> m_shots;
    std::string m_strWriteError;
};
