// An IMovieProgress that keeps what it is told, and stops after a given
// number of progress reports when asked to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "movie/IMovieProgress.h"

class CRecordingProgress : public IMovieProgress {
public:
    void OnStarted(size_t pictures, uint32_t width, uint32_t height,
                   const std::string& encoder) override {
        m_nPictures = pictures;
        m_nWidth = width;
        m_nHeight = height;
        m_strEncoder = encoder;
    }
    void OnProgress(size_t done, size_t total) override { m_progress.emplace_back(done, total); }
    void OnSkipped(const std::string& path, const std::string& why) override {
        m_skipped.emplace_back(path, why);
    }
    bool StopRequested() override {
        return m_nStopAfter >= 0 && m_progress.size() >= size_t(m_nStopAfter);
    }

    int m_nStopAfter = -1;  // reports before a stop is asked; -1: never
    size_t m_nPictures = 0;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    std::string m_strEncoder;
    std::vector<std::pair<size_t, size_t>> m_progress;
    std::vector<std::pair<std::string, std::string>> m_skipped;
};
