/*
 * Compares two plan checks of one run: Begin keeps the first in m_plan, and the first AfterShot
 * returns just the warnings that are new against it. m_bRecheckDue links them: Begin sets it when
 * there is a plan input, and AfterShot or Off clears it, so WarningsAtBegin has to be asked before
 * the first AfterShot. The held text is apart from this and runs out by time.
 */
#include "timelapse/CPlanWatch.h"

#include <utility>
#include <vector>

void CPlanWatch::Begin(int firstShot, int shots, int interval) {
    m_nFirstShot = firstShot;
    m_nShots = shots;
    m_nInterval = interval;
    m_strHeld.clear();
    m_bRecheckDue = static_cast<bool>(m_planInput);
    if (m_bRecheckDue) m_plan = Check(firstShot);
}

void CPlanWatch::Off() {
    m_bRecheckDue = false;
    m_strHeld.clear();
}

std::string CPlanWatch::WarningsAtBegin() const {
    if (!m_bRecheckDue || m_plan.warnings.empty()) return "";
    return JoinPlanWarnings(m_plan.warnings);
}

// This run's shots: the lateness adds up from its first shot (a resumed
// sequence starts afresh), the space is for the shots still to come.
CPlanCheck CPlanWatch::Check(int nextShot) const {
    // Resumed at shot 3 of 10, the plan covers 7 shots; nextShot 4 then counts as 1 done.
    CPlanInput input = m_planInput(m_nShots - m_nFirstShot, m_nInterval);
    input.nShotsDone = nextShot - m_nFirstShot;
    return CheckTimeLapsePlan(input);
}

std::string CPlanWatch::AfterShot(int nextShot) {
    if (!m_bRecheckDue) return "";
    m_bRecheckDue = false;
    if (nextShot >= m_nShots) return "";
    const CPlanCheck now = Check(nextShot);
    const std::vector<std::string> added = NewPlanWarnings(m_plan, now);
    m_plan = now;
    return added.empty() ? "" : JoinPlanWarnings(added);
}

void CPlanWatch::Hold(const std::string& text, std::int64_t until) {
    m_strHeld = text;
    m_tHoldUntil = until;
}

std::string CPlanWatch::Held(std::int64_t now) const {
    return now < m_tHoldUntil ? m_strHeld : "";
}
