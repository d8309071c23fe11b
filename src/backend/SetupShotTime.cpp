/*
 * Estimates a shot's duration for the simulated camera only; with another setup library the result
 * keeps its defaults.
 */
#include "backend/SetupShotTime.h"

#include "simcam/SimCamera.h"
#include "simcam/SimConfig.h"

CSetupShotTime SetupShotTime(const psSetupApi* setup, long long pictureBytes) {
    CSetupShotTime known;
    if (setup != simcam::SetupApi()) return known;
    known.dSecs = simcam::ShotSeconds(simcam::GetConfig(), pictureBytes);
    known.strSource = "from the simulated camera's settings";
    return known;
}
