// What the movie command shows while a movie is made: on a terminal, one
// line redrawn in place ("Frame 120 of 300, about 12 secs left"); skipped
// pictures on stderr as they come, whatever the output is.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "cli/CCliCommand.h"
#include "cli/CCliLiveLine.h"

class CCliMovieProgress {
public:
    CCliMovieProgress(CCliStreams& streams, bool terminal);

    void OnStarted(size_t pictures, int width, int height, const char* encoder);
    void OnProgress(size_t done, size_t total);
    void OnSkipped(const char* path, const char* why);
    // Erases the live line before the result.
    void Finish() { m_line.Clear(); }

    // "about 12 secs left", "about 3 mins left"; empty before anything is done.
    static std::string TimeLeftText(std::chrono::steady_clock::duration elapsed, size_t done,
                                    size_t total);

private:
    CCliStreams& m_streams;
    CCliLiveLine m_line;
    std::chrono::steady_clock::time_point m_tStart;
    size_t m_nStartDone = 0;  // pictures already settled when the pace was first taken
    bool m_bStarted = false;
    bool m_bPaced = false;
};
