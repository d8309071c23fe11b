// A written movie read back, every frame decoded, with libavformat and
// libavcodec (as a player would), and as Debian's ffprobe sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CMovieReadBack {
    bool bOpened = false;
    std::string strError;
    std::string strFormat;  // the demuxer's names ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm")
    std::string strCodec;   // "h264", "vp9"
    int nWidth = 0;
    int nHeight = 0;
    std::string strPixelFormat;
    int nDecodeErrors = 0;
    // Per frame decoded: the mean luma above black (16).
    std::vector<double> lumaMeans;
    size_t Frames() const { return lumaMeans.size(); }
};

CMovieReadBack ReadMovieBack(const std::string& path);

struct CProbedMovie {
    int nExitCode = -1;
    std::string strCodec;
    int nWidth = 0;
    int nHeight = 0;
    std::string strPixelFormat;
    long nFrames = -1;  // counted by decoding (-count_frames)
};

CProbedMovie ProbeMovie(const std::string& path);

// The mean over the sequence of |mean[i + 1] - mean[i]|.
double MeanFrameToFrameChange(const std::vector<double>& means);
// The mean of the last `n` frames less the mean of the first `n`.
double OverallChange(const std::vector<double>& means, size_t n);
