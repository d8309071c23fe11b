// What the making of a movie tells the one who asked for it, and how it is
// stopped. Called on the caller's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class IMovieProgress {
public:
    virtual ~IMovieProgress() = default;
    virtual void OnStarted(size_t pictures, uint32_t width, uint32_t height,
                           const std::string& encoder) = 0;
    // After each picture, made into a frame or skipped.
    virtual void OnProgress(size_t done, size_t total) = 0;
    virtual void OnSkipped(const std::string& path, const std::string& why) = 0;
    // Asked between frames; true stops the making, leaving nothing behind.
    virtual bool StopRequested() = 0;
};
