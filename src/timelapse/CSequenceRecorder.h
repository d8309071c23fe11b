// The sequencer's side of its record: where it writes (nothing without a
// record), the wall-clock times it writes, the end held back until the
// shot on its way is written, and the wall clock watched for jumps, each
// written down once.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/CWallClockWatch.h"
#include "platform/Clock.h"
#include "timelapse/ITimeLapseRecord.h"

class CSequenceRecorder {
public:
    explicit CSequenceRecorder(const platform::IClock& clock);

    // It must outlive the sequencer; nullptr: none.
    void SetRecord(ITimeLapseRecord* record) { m_pRecord = record; }
    ITimeLapseRecord& Record() const;

    // A run begins: wall times are reckoned from the clock as it is now.
    void Begin();
    // The wall-clock time of monotonic second `monotonic`, and back, as the
    // clocks stood at Begin and moved by every jump seen since: the two
    // always agree to the second.
    std::time_t WallOf(std::int64_t monotonic) const {
        return std::time_t(monotonic + m_tWallLead);
    }
    std::int64_t MonotonicOf(std::time_t wall) const { return std::int64_t(wall) - m_tWallLead; }
    // A jump of the wall clock since the last look, in seconds (0: none);
    // a jump is written into the record as it is seen.
    std::int64_t LookForJump();

    // How the sequence ended: written at once, or once the shot on its way
    // is (`shotOpen`), so the end is the record's last line.
    void End(const std::string& text, bool shotOpen);
    // The shot on its way was written: the end held back follows it.
    void WriteHeldEnd();

private:
    const platform::IClock& m_clock;
    ITimeLapseRecord* m_pRecord = nullptr;
    platform::CWallClockWatch m_watch;
    // Wall-clock seconds less monotonic seconds, moved by each jump.
    std::int64_t m_tWallLead = 0;
    std::string m_strHeldEnd;
};
