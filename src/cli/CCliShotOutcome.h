// What the camera link reported about the last shot.
#pragma once

#include <string>
#include <vector>

struct CCliShotOutcome {
    bool bFinished = false;               // OnShotFinished arrived
    bool bPictureShown = false;           // a picture was decoded and shown
    std::string strSavedFile;             // the last file saved (drive path), "" if none
    std::vector<std::string> savedFiles;  // every file of the shot, in the order saved
    std::string strAttributes;
    std::string strSummary;
    std::string strError;  // "" when the shot succeeded
};
