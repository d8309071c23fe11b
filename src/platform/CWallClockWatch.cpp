#include "platform/CWallClockWatch.h"

#include <cstdlib>

namespace platform {

CWallClockWatch::CWallClockWatch(const IClock& clock, std::int64_t toleranceMs)
    : m_clock(clock), m_nToleranceMs(toleranceMs), m_nOffsetMs(clock.WallMinusMonotonicMs()) {}

std::int64_t CWallClockWatch::Look() {
    const std::int64_t offset = m_clock.WallMinusMonotonicMs();
    const std::int64_t jump = offset - m_nOffsetMs;
    // Followed at every look, so a clock slewed slowly into place (as a
    // time service does with a small error) never adds up to a jump.
    m_nOffsetMs = offset;
    return std::llabs(jump) <= m_nToleranceMs ? 0 : jump;
}

void CWallClockWatch::Reset() {
    m_nOffsetMs = m_clock.WallMinusMonotonicMs();
}

}  // namespace platform
