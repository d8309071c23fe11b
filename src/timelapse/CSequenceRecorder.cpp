/*
 * Turns clock readings into what the record is told, sharing one offset, m_tWallLead, between wall
 * and monotonic time. Begin sets the offset and LookForJump moves it by each jump it reports. An
 * end that comes while a shot is open waits in m_strHeldEnd until WriteHeldEnd.
 */
#include "timelapse/CSequenceRecorder.h"

namespace {

// Stands in for a sequence without a record.
class CNoRecord : public ITimeLapseRecord {
public:
    void SequenceStarted(const CSequenceSchedule&) override {}
    void SequenceResumed(std::time_t, int) override {}
    void ShotReleased(const CRecordedShot&) override {}
    void ShotEnded(const CRecordedShot&) override {}
    void WallClockJumped(std::time_t, std::int64_t) override {}
    void SequenceEnded(std::time_t, const std::string&) override {}
};

// Whole seconds, rounded to the nearest.
std::int64_t Seconds(std::int64_t ms) {
    // Halves round away from zero: 1500 gives 2 and -1500 gives -2, while 499 gives 0, which
    // LookForJump takes as no jump.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

}  // namespace

CSequenceRecorder::CSequenceRecorder(const platform::IClock& clock)
    : m_clock(clock), m_watch(clock) {}

ITimeLapseRecord& CSequenceRecorder::Record() const {
    static CNoRecord none;
    return m_pRecord ? *m_pRecord : none;
}

void CSequenceRecorder::Begin() {
    m_watch.Reset();
    m_tWallLead = std::int64_t(m_clock.Now()) - m_clock.MonotonicSecs();
    m_strHeldEnd.clear();
}

std::int64_t CSequenceRecorder::LookForJump() {
    const std::int64_t jump = Seconds(m_watch.Look());
    if (jump == 0) return 0;
    m_tWallLead += jump;
    Record().WallClockJumped(m_clock.Now(), jump);
    return jump;
}

void CSequenceRecorder::End(const std::string& text, bool shotOpen) {
    if (shotOpen) {
        m_strHeldEnd = text;
        return;
    }
    Record().SequenceEnded(m_clock.Now(), text);
}

void CSequenceRecorder::WriteHeldEnd() {
    if (m_strHeldEnd.empty()) return;
    // Stamped with the time of writing, not of the End call, so it does not precede the shot's own
    // line.
    Record().SequenceEnded(m_clock.Now(), m_strHeldEnd);
    m_strHeldEnd.clear();
}
