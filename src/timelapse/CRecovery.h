// Keep-going's state while a sequence reconnects after an error: until
// when it goes on trying (or for ever), when it tries next, whether the
// link must be dropped first, and the last error, which the shots missed
// meanwhile are recorded with. Times are monotonic seconds.
#pragma once

#include <cstdint>
#include <string>

#include "timelapse/CKeepGoing.h"

class CRecovery {
public:
    void SetPolicy(const CKeepGoing& keepGoing) { m_policy = keepGoing; }
    const CKeepGoing& Policy() const { return m_policy; }

    // Starts reconnecting at `now`, unless it already is.
    void Start(std::int64_t now);
    void Stop();
    bool Active() const { return m_bActive; }
    // Whether the time to try has run out (never for a policy that tries for ever).
    bool OutOfTime(std::int64_t now) const { return !m_policy.Forever() && now >= m_tUntil; }
    std::int64_t SecsLeft(std::int64_t now) const { return m_tUntil - now; }
    // Whether a try is due at `now`; a failed try waits longer for the next.
    bool TryDue(std::int64_t now) const { return now >= m_tNextTry; }
    void TryFailed(std::int64_t now);

    // The link is dropped at the next tick, not where the error is said.
    void DropLinkFirst() { m_bDropLink = true; }
    bool TakeDropLink();

    void SetLastError(const std::string& text) { m_strLastError = text; }
    const std::string& LastError() const { return m_strLastError; }
    // The last error, or `otherwise` when there was none.
    std::string LastErrorOr(const char* otherwise) const;

private:
    CKeepGoing m_policy;
    bool m_bActive = false;
    std::int64_t m_tUntil = 0;
    std::int64_t m_tNextTry = 0;
    std::int64_t m_tBackOff = 1;
    bool m_bDropLink = false;
    std::string m_strLastError;
};
