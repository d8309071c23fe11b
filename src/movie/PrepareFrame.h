// One picture made ready to be a movie frame: read, decoded at the smallest
// scale that still covers its place, scaled into the frame, and with
// `countLuma` its luma counted for the deflicker.
#pragma once

#include <string>

#include "movie/CFrameScaler.h"
#include "movie/CYuvFrame.h"

struct CPreparedFrame {
    bool bUsable = false;  // false: the picture is skipped, `why` says why
    std::string why;
    CYuvFrame frame;
    CLumaHistogram histogram{};
};

CPreparedFrame PrepareFrame(const std::string& path, uint32_t frameWidth, uint32_t frameHeight,
                            bool countLuma, CFrameScaler& scaler);
