// Staying power of an unattended sequence: after a lost connection or a
// camera error, instead of abandoning, retry connecting at every tick for up
// to `tRetryFor` seconds and go on with the next due shot; the shots due
// meanwhile are missed. Off by default: an error abandons the sequence.
#pragma once

#include <ctime>

struct CKeepGoing {
    bool bEnabled = false;
    std::time_t tRetryFor = 600;
};
