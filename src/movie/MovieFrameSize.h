// The movie's size and where each picture lies in it. yuv420p halves the
// colour planes both ways, so every size and offset is even.
#pragma once

#include <cstdint>

struct CFrameRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The largest even size of the picture's aspect within the box (both at
// least 2); with `enlarge` false, no larger than the picture either.
CFrameRect FitInBox(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t boxWidth,
                    uint32_t boxHeight, bool enlarge);

// A picture in a movie frame: fitted (enlarged if need be), centred, the
// rest of the frame black. A picture of the movie's own aspect fills it.
CFrameRect PlaceInFrame(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t frameWidth,
                        uint32_t frameHeight);

// The box a movie fits in when none is asked for.
constexpr uint32_t kDefaultBoxWidth = 1920;
constexpr uint32_t kDefaultBoxHeight = 1080;
