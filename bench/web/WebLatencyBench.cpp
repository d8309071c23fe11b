// Latency of GET /api/status and GET /latest.jpg from the station's web
// server with 50 clients at once while the station shoots (a full-size G2
// picture every second), against `python3 -m http.server` serving the same
// files (the status as a file of the same bytes) in the same run. Each
// request opens its own connection on both, as the Python server closes
// every one. Prints the median and 99th percentile of each, and ours over
// Python's; at most 1 is the goal.
//   bench_web [REQUESTS-PER-CLIENT]
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CFakeStation.h"
#include "CWebTestClient.h"
#include "web/CWebServer.h"

namespace {

// Times two web servers on the same content, one after the other, while the station keeps
// shooting. main makes a temporary folder, hands it to the station, stores the station server's
// own status answer in it, and has a Python child serve that folder. Measure then loads one server
// at a time for each path, and Report prints the pair. The set-up order matters: the status must
// be fetched before Python can serve it, and the shooting loop starts only once StartPython has
// returned.
constexpr int kClients = 50;
constexpr int kPythonPort = 18931;

// Times cover only replies with status 200; other replies raise nFailed instead. Both times stay 0
// if no request succeeded.
struct CFigures {
    double dMedianMs = 0;
    double dP99Ms = 0;
    int nFailed = 0;
};

CFigures Measure(const std::string& host, int port, const std::string& path, int perClient) {
    std::vector<double> all;
    std::mutex mutex;
    int failed = 0;
    std::vector<std::thread> clients;
    // The threads capture locals by reference, so they must all be joined before this function
    // reads the results or returns.
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            const CWebTestClient client(host, port);
            std::vector<double> mine;
            int bad = 0;
            for (int i = 0; i < perClient; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const CHttpReply reply = client.Get(path);
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                if (reply.nStatus == 200)
                    mine.push_back(took.count());
                else
                    ++bad;
            }
            // Taken once per client, after its last request, so waiting for the lock never enters
            // a measured time.
            std::lock_guard<std::mutex> lock(mutex);
            all.insert(all.end(), mine.begin(), mine.end());
            failed += bad;
        });
    for (std::thread& client : clients) client.join();
    CFigures figures;
    figures.nFailed = failed;
    // Without a sample, size() - 1 below would wrap around and index 0 would not exist.
    if (all.empty()) return figures;
    std::sort(all.begin(), all.end());
    figures.dMedianMs = all[all.size() / 2];
    // Multiplies before dividing because the arithmetic is in integers: 2000 samples give 2000 *
    // 99 / 100 = index 1980, leaving 19 slower ones above it.
    figures.dP99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return figures;
}

// Polls the child until it serves the picture, with up to 200 pauses of 50 ms, about 10 seconds
// plus the requests themselves. The pid is returned even if no poll succeeded; the caller must end
// and reap the child.
pid_t StartPython(const std::string& folder) {
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        const std::string port = std::to_string(kPythonPort);
        execl("/usr/bin/python3", "python3", "-m", "http.server", port.c_str(), "--bind",
              "127.0.0.1", "--directory", folder.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    const CWebTestClient client("127.0.0.1", kPythonPort);
    for (int i = 0; i < 200 && client.Get("/latest.jpg").nStatus != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return child;
}

void Report(const char* path, const CFigures& ours, const CFigures& python) {
    std::printf(
        "GET %-12s ours median %6.2f ms  p99 %6.2f ms | python median %6.2f ms  p99 %6.2f ms"
        " | ratio median %.2f  p99 %.2f%s\n",
        path, ours.dMedianMs, ours.dP99Ms, python.dMedianMs, python.dP99Ms,
        ours.dMedianMs / python.dMedianMs, ours.dP99Ms / python.dP99Ms,
        ours.nFailed || python.nFailed ? "  (some failed)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    const int perClient = argc > 1 ? std::atoi(argv[1]) : 40;
    char pattern[] = "/tmp/bench-web-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern must be a writable array.
    const std::string folder = mkdtemp(pattern);
    CFakeStation station(folder);
    station.Shoot(std::time(nullptr), 0, false, 0);
    CWebConfig config;
    // Port 0 lets the system choose a free port, read back through Port() after Start.
    config.nPort = 0;
    config.strToken = "0123456789abcdef0123456789abcdef";
    CWebServer server(station, config);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const CWebTestClient ours("127.0.0.1", server.Port());
    // The Python server serves the status as a file holding our answer.
    mkdir((folder + "/api").c_str(), 0755);
    {
        const std::string status = ours.Get("/api/status").body;
        FILE* file = std::fopen((folder + "/api/status").c_str(), "w");
        std::fwrite(status.data(), 1, status.size(), file);
        std::fclose(file);
    }
    const pid_t python = StartPython(folder);
    station.SetLoopSize(0);
    station.RunLoop(std::chrono::milliseconds(1000));
    std::printf(
        "%d clients, %d requests each, a new connection per request, while the station "
        "shoots every second; latest.jpg is %zu bytes\n",
        kClients, perClient, ours.Get("/latest.jpg").body.size());
    for (const char* path : {"/api/status", "/latest.jpg"}) {
        const CFigures mine = Measure("127.0.0.1", server.Port(), path, perClient);
        const CFigures theirs = Measure("127.0.0.1", kPythonPort, path, perClient);
        Report(path, mine, theirs);
    }
    std::printf("station: %d shots during the run, the latest %lld ms after its time\n",
                station.LoopShots(), static_cast<long long>(station.LongestLateness().count()));
    // Shooting stops before the server does, and Python is reaped before its folder is deleted.
    station.StopLoop();
    server.Stop();
    kill(python, SIGTERM);
    waitpid(python, nullptr, 0);
    std::filesystem::remove_all(folder);
    return 0;
}
