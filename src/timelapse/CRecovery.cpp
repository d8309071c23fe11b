/*
 * Times the tries to reconnect: Start makes the first one due at once, and each TryFailed puts the
 * next further off.
 */
#include "timelapse/CRecovery.h"

#include <algorithm>

void CRecovery::Start(std::int64_t now) {
    // A further error while reconnecting must not extend the deadline or shorten the wait.
    if (m_bActive) return;
    m_bActive = true;
    m_tUntil = now + m_policy.tRetryFor;
    m_tNextTry = now;
    m_tBackOff = 1;
}

void CRecovery::Stop() {
    m_bActive = false;
    m_bDropLink = false;
    m_strLastError.clear();
}

void CRecovery::TryFailed(std::int64_t now) {
    m_tNextTry = now + m_tBackOff;
    // With tBackOffMax 4 the waits are 1, 2, 4, 4 seconds.
    m_tBackOff =
        std::min<std::int64_t>(m_tBackOff * 2, std::max<std::int64_t>(m_policy.tBackOffMax, 1));
}

bool CRecovery::TakeDropLink() {
    const bool drop = m_bDropLink;
    m_bDropLink = false;
    return drop;
}

std::string CRecovery::LastErrorOr(const char* otherwise) const {
    return m_strLastError.empty() ? otherwise : m_strLastError;
}
