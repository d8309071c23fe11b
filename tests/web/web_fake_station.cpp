// A station of the tests' own behind the real web server, for the browser
// test and the benchmark: it shoots with the simulated camera's pictures
// every INTERVAL milliseconds (0: only on demand), after a day's history of
// HISTORY shots, and prints "port N" once it listens. It stops at end of
// input on stdin.
//   web_fake_station FOLDER TOKEN-FILE INTERVAL HISTORY REFRESH [SIZE-CODE [HOST]]
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "CFakeStation.h"
#include "web/CWebServer.h"
#include "web/WebToken.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(
            stderr,
            "usage: web_fake_station FOLDER TOKEN-FILE INTERVAL-MS HISTORY REFRESH [SIZE]\n");
        return 2;
    }
    CFakeStation station(argv[1]);
    CWebConfig config;
    config.nPort = 0;
    std::string error;
    if (!LoadOrCreateWebToken(argv[2], &config.strToken, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const int interval = std::stoi(argv[3]);
    const int history = std::stoi(argv[4]);
    config.nRefreshSeconds = std::stoi(argv[5]);
    const int size = argc > 6 ? std::stoi(argv[6]) : 2;
    if (argc > 7) config.strHost = argv[7];
    const std::time_t now = std::time(nullptr);
    // A day's history: the light rising and falling, a few shots missed.
    for (int i = 0; i < history; ++i) {
        const std::time_t t = now - (history - i) * 600;
        if (i % 7 == 3)
            station.Miss(t,
                         i % 2 ? "USB connection to camera lost." : "The camera did not answer.");
        else
            station.Shoot(t, (i * 13 / history) - 6 > 6 ? 6 : (i * 13 / history) - 6, false, size);
    }
    CWebServer server(station, config);
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (interval > 0)
        station.RunLoop(std::chrono::milliseconds(interval));
    else
        station.RunLoop(std::chrono::hours(24));
    std::printf("port %d\n", server.Port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    station.StopLoop();
    server.Stop();
    return 0;
}
