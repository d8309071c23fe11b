/*
 * Small helpers for tests that watch a station's files: writing and counting text, polling a file
 * until a text appears, and building the path of today's record from the UTC date.
 */
#include "StationTestFiles.h"

#include <ctime>
#include <fstream>
#include <thread>

#include "support/CTempFolder.h"

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search moves on by one character, so overlapping matches count: "aa" is in "aaa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool WaitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (CTempFolder::ReadFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y/%m/%d", &utc);
    return day;
}

std::string TodaysRecord(const std::string& folder) {
    const std::string day = Today();
    // The slashes are dropped for the name: 2027/01/04 holds Station-20270104.csv.
    return folder + "/" + day + "/Station-" + day.substr(0, 4) + day.substr(5, 2) +
           day.substr(8, 2) + ".csv";
}
