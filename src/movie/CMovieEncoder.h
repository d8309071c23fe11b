// Encodes yuv420p frames into a movie file with libavcodec and libavformat:
// MP4 with H.264 (libx264 at its usual settings, preset medium, CRF 23, as
// the ffmpeg program uses it; another software H.264 encoder when libavcodec
// has no libx264), moved to the front of the file at the end ("faststart")
// so that a browser plays it before it has all of it; or WebM with VP9, else
// VP8. The frames are tagged as what they are: BT.601 limited range from
// pictures in sRGB.
#pragma once

#include <cstdint>
#include <string>

#include "movie/CYuvFrame.h"
#include "movie/MovieContainer.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class CMovieEncoder {
public:
    CMovieEncoder() = default;
    ~CMovieEncoder();
    CMovieEncoder(const CMovieEncoder&) = delete;
    CMovieEncoder& operator=(const CMovieEncoder&) = delete;

    // Opens `path` (taken as a file name, never as another kind of address)
    // for a movie of `width` x `height` (even) at `fps` frames a second.
    bool Open(const std::string& path, CMovieContainer container, uint32_t width, uint32_t height,
              int fps, std::string* error);
    // The encoder in use ("libx264", "libvpx-vp9").
    const std::string& EncoderName() const { return m_strEncoder; }
    bool Write(const CYuvFrame& frame, std::string* error);
    // Writes what the encoder still holds and the file's index, and closes it.
    bool Finish(std::string* error);

private:
    bool OpenEncoder(CMovieContainer container, uint32_t width, uint32_t height, int fps,
                     std::string* error);
    bool Send(const AVFrame* frame, std::string* error);
    void Close();

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVStream* m_pStream = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    CMovieContainer m_container = CMovieContainer::kMp4;
    int64_t m_nNextPts = 0;
    bool m_bHeaderWritten = false;
    std::string m_strEncoder;
};
