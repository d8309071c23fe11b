// --hook CMD of the shooting commands: CMD (split into words without a
// shell, platform/RunHook.h) runs after each saved picture, with the
// picture's path as its last argument, on a thread of its own, so a slow
// hook never holds up the next shot. A hook that outstays its time limit is
// stopped; a hook that fails is reported on stderr, and the shot stays a
// success.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/CCliShootingView.h"

class CCliPictureHook {
public:
    // `words` as SplitHookCommand gives them.
    CCliPictureHook(std::vector<std::string> words, std::chrono::milliseconds limit,
                    CCliShootingView& terminal);
    // Waits for the hooks still running and says how those that failed ended.
    ~CCliPictureHook();
    CCliPictureHook(const CCliPictureHook&) = delete;
    CCliPictureHook& operator=(const CCliPictureHook&) = delete;

    // Starts the hook for the picture at `hostPath`.
    void Run(const std::string& hostPath);

private:
    // What the hooks' threads leave for the command's own thread to print.
    struct CReports {
        std::mutex mutex;
        std::vector<std::string> texts;
        void Add(std::string text);
        void PrintOn(CCliShootingView& terminal);
    };

    const std::vector<std::string> m_words;
    const std::chrono::milliseconds m_limit;
    CCliShootingView& m_terminal;
    std::shared_ptr<CReports> m_reports = std::make_shared<CReports>();
    std::vector<std::thread> m_threads;
};
