// Scales a decoded picture into its place in a movie frame with libswscale
// (bicubic, RGB to limited-range BT.601 yuv420p). One per thread: it keeps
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

private:
    SwsContext* m_pContext = nullptr;
};
