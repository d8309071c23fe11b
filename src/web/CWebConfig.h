// How the station's web server listens and what it allows.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

struct CWebConfig {
    std::string strHost = "127.0.0.1";
    int nPort = 8480;      // 0: any free port (tests)
    std::string strToken;  // the control token; control is refused while it is empty
    // Worker threads, and connections served or waiting for one at once:
    // beyond that, new connections wait in the kernel's queue, so a flood of
    // clients costs the station neither threads nor descriptors.
    size_t nThreads = 8;
    size_t nMaxConnections = 64;
    std::time_t nReadTimeoutSeconds = 5;
    std::time_t nWriteTimeoutSeconds = 5;
    std::time_t nKeepAliveSeconds = 2;
    size_t nKeepAliveRequests = 20;
    size_t nMaxBodyBytes = 4096;
    size_t nMaxHeaderBytes = 64 * 1024;        // request line and headers of one request
    std::time_t nRequestDeadlineSeconds = 10;  // a request must arrive whole within this
    int nRefreshSeconds = 10;                  // how often the page asks again
};
