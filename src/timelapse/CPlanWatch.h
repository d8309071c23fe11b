// The plan check while a fixed sequence runs: checked as the run begins and
// again once its first shot has saved its pictures (the camera's own shot
// time and picture size replacing the typical ones). A problem only the
// second check finds is said once, and held on the status line a while in
// place of the countdown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "timelapse/CheckTimeLapsePlan.h"

class CPlanWatch {
public:
    // What the plan check needs to know for `shots` shots every `interval`
    // seconds, as things stand now.
    using PlanInputFn = std::function<CPlanInput(int shots, int interval)>;

    void SetPlanInput(PlanInputFn planInput) { m_planInput = std::move(planInput); }

    // A run of shots `firstShot` (counting from 0) to `shots` - 1, every
    // `interval` seconds, begins; checked at once with a plan input.
    void Begin(int firstShot, int shots, int interval);
    // No check for this run (a schedule that is not a fixed one).
    void Off();
    // The warnings of the check at the run's beginning, before anybody saw
    // them (a resumed sequence); empty when there is nothing to say.
    std::string WarningsAtBegin() const;
    // A shot that saved its pictures ended; `nextShot` shots have had their
    // time. The problems the check at the beginning did not have, or "".
    std::string AfterShot(int nextShot);
    // Holds `text` on the status line until `until` (monotonic seconds).
    void Hold(const std::string& text, std::int64_t until);
    // The warning held at `now`, or "".
    std::string Held(std::int64_t now) const;

private:
    CPlanCheck Check(int nextShot) const;

    PlanInputFn m_planInput;
    int m_nFirstShot = 0;
    int m_nShots = 0;
    int m_nInterval = 0;
    CPlanCheck m_plan;
    bool m_bRecheckDue = false;
    std::string m_strHeld;
    std::int64_t m_tHoldUntil = 0;
};
