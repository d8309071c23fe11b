// Prepares a movie's pictures on worker threads ahead of the encoder, which
// takes them in order: decoding and scaling a camera's picture takes longer
// than encoding its frame, so several are prepared at once. At most
// `ahead` pictures past the one taken last are held.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "movie/PrepareFrame.h"

class CFramePipeline {
public:
    CFramePipeline(std::vector<std::string> paths, uint32_t frameWidth, uint32_t frameHeight,
                   bool countLuma, unsigned workers, size_t ahead);
    // Stops the workers (after the picture each is on) and waits for them.
    ~CFramePipeline();
    CFramePipeline(const CFramePipeline&) = delete;
    CFramePipeline& operator=(const CFramePipeline&) = delete;

    size_t Count() const { return m_paths.size(); }
    // Picture `index`, in order from 0, waiting for it if need be.
    CPreparedFrame Take(size_t index);

    // Workers for this machine: enough to keep an encoder fed, leaving it
    // most of the cores.
    static unsigned DefaultWorkers();

private:
    void Work();

    const std::vector<std::string> m_paths;
    const uint32_t m_nFrameWidth;
    const uint32_t m_nFrameHeight;
    const bool m_bCountLuma;
    const size_t m_nAhead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_nNext = 0;   // the next picture a worker takes up
    size_t m_nTaken = 0;  // pictures handed out
    std::map<size_t, CPreparedFrame> m_ready;
    bool m_bStopping = false;
    std::vector<std::thread> m_workers;
};
