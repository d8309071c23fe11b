// What a sequence does after a lost connection or a camera error: abandon
// (the default), or reconnect and go on with the next due shot, the shots
// due meanwhile missed. Keep-going retries for `tRetryFor` seconds, or for
// ever (a station); between two tries it waits one second at first, twice
// as long after each failure, at most `tBackOffMax` seconds (at every tick
// while that is 1 or less).
#pragma once

#include <ctime>

struct CKeepGoing {
    bool bEnabled = false;
    std::time_t tRetryFor = 600;
    std::time_t tBackOffMax = 1;

    bool Forever() const { return tRetryFor == kForever; }

    static constexpr std::time_t kForever = -1;
    // Keeps retrying without an end, trying at least every `backOffMax` seconds.
    static CKeepGoing AlwaysRetry(std::time_t backOffMax) {
        return CKeepGoing{true, kForever, backOffMax};
    }
};
