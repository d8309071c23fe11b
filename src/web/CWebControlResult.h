// The answer of the station to shoot now, pause or resume.
#pragma once

#include <string>

struct CWebControlResult {
    bool bAccepted = false;  // false: refused as things stand (the message says why)
    std::string strMessage;
};
