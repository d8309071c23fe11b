// What the camera's setup library tells of a shot's time before the first
// shot is measured: the simulated camera's own delays, known from its
// settings (shutter lag, processing and transfer at its rate); nothing for
// a real camera, whose model's typical time the plan check takes instead.
#pragma once

#include <string>

#include "psdkinc/psSetup.h"

struct CSetupShotTime {
    double dSecs = -1;      // negative: not known
    std::string strSource;  // what dSecs rests on, for the plan check's text
};

// `setup` is the connected camera's library (or the one a connection would
// use); `pictureBytes` the shot's files in all, negative when unknown.
CSetupShotTime SetupShotTime(const psSetupApi* setup, long long pictureBytes);
