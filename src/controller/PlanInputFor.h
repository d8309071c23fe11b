// What the plan check of a time-lapse sequence needs to know of a front
// end's controller: the time its last shot took, the model connected (for
// its typical shot time before the first shot), the size of the last shot's
// pictures (the model's typical size for the Size/Quality chosen, before
// the first shot or when the last one was taken with another choice), and
// the free space where the next ones go: the disk, and the camera's card.
#pragma once

#include "controller/CShootingController.h"
#include "timelapse/CheckTimeLapsePlan.h"

CPlanInput PlanInputFor(CShootingController& controller, int shots, int interval);
