// What the camera link reported about the last shot.
#pragma once

#include <string>

struct CCliShotOutcome {
    bool bFinished = false;      // OnShotFinished arrived
    bool bPictureShown = false;  // a picture was decoded and shown
    std::string strSavedFile;    // the last file saved (drive path), "" if none
    std::string strAttributes;
    std::string strSummary;
    std::string strError;  // "" when the shot succeeded
};
