// Scales a decoded picture into its place in a movie frame with libswscale
// (bicubic, as the ffmpeg program scales; RGB or the JPEG's own full-range
// YCbCr planes to limited-range BT.601 yuv420p). One per thread: it keeps
// its scaling context for the next picture of the same size.
#pragma once

#include <string>

#include "imaging/DecodeJpegToBitmap.h"
#include "movie/CYuvFrame.h"
#include "movie/MovieFrameSize.h"

struct SwsContext;

class CFrameScaler {
public:
    CFrameScaler() = default;
    ~CFrameScaler();
    CFrameScaler(const CFrameScaler&) = delete;
    CFrameScaler& operator=(const CFrameScaler&) = delete;

    // Fills `rect` of `frame` (allocated) with `picture`, the rest as it was.
    bool Scale(const CRgbPicture& picture, const CFrameRect& rect, CYuvFrame& frame,
               std::string* error);
    bool Scale(const CYcbcrPicture& picture, const CFrameRect& rect, CYuvFrame& frame,
               std::string* error);

private:
    // `fullRange`: the source is JFIF's full-range YCbCr.
    bool Run(int width, int height, int format, bool fullRange, const uint8_t* const source[3],
             const int sourceStride[3], const CFrameRect& rect, CYuvFrame& frame,
             std::string* error);
    bool Prepare(int width, int height, int format, bool fullRange, const CFrameRect& rect);

    SwsContext* m_pContext = nullptr;
    // What m_pContext scales: kept here, since libswscale's own cache never
    // matches a full-range source (it stores such a format as another).
    struct Key {
        int width = 0, height = 0, format = -1, targetWidth = 0, targetHeight = 0;
        bool fullRange = false;
        bool operator==(const Key&) const = default;
    } m_key;
};
