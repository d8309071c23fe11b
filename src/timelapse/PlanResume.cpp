/*
 * Turns a record read back into a plan: it moves the start by the recorded clock jumps, goes past
 * the highest shot recorded, then lists as missed the shots already past.
 */
#include "timelapse/PlanResume.h"

#include <algorithm>

const char* const kMissedWhileStopped = "missed: the sequence was not running";

CResumePlan PlanResume(const CRecordedSequence& recorded, std::time_t now) {
    CResumePlan plan;
    plan.schedule = recorded.schedule;
    // The shots ran on the monotonic clock through every jump of the wall clock.
    plan.schedule.tStart += std::time_t(recorded.nClockJumpSecs);
    for (const CRecordedShot& shot : recorded.shots) {
        // Recorded numbers count from 1 and nNextShot from 0, so the highest number is already the
        // next index: after shot 4, index 4 means shot 5.
        plan.nNextShot = std::max(plan.nNextShot, std::min(shot.nShot, plan.schedule.nShots));
        if (shot.Released()) ++plan.nShotsTaken;
        if (shot.bSettledOnResume) plan.settled.push_back(shot);
    }
    for (; !plan.Finished(); ++plan.nNextShot) {
        const std::time_t due = plan.schedule.DueTime(plan.nNextShot);
        // A shot due exactly now is still taken.
        if (due >= now) break;
        CRecordedShot missed;
        missed.nShot = plan.nNextShot + 1;
        missed.tDue = due;
        missed.strOutcome = kMissedWhileStopped;
        plan.missed.push_back(missed);
    }
    return plan;
}
