// What the plan check of a time-lapse sequence needs to know of a front
// end's controller: the time its last shot took, the model connected (for
// its typical shot time before the first shot), the size of the last shot's
// pictures, and the free space where the next ones go.
#pragma once

#include "controller/CShootingController.h"
#include "timelapse/CheckTimeLapsePlan.h"

CPlanInput PlanInputFor(const CShootingController& controller, int shots, int interval);
