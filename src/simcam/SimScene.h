// The scene in front of the simulated camera, rendered as the shot sees it:
// sky, ground, a tree, a house, a ball, a box, a grey card with a small
// colour chart, and a flower close to the lens. Brightness follows the
// exposure, tint the white balance, framing the zoom, sharpness the focus
// (macro focuses on the flower) and the sharpness setting; contrast and
// saturation shape the tones; the flash lights what is near.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simcam/SimShot.h"

namespace simcam {

struct SimImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> rgb;  // nWidth * nHeight * 3, rows top to bottom
};

// The instructions a picture is drawn with: the fastest the processor has,
// or only those every processor of the build's architecture has. Both give
// the same picture, byte for byte.
enum class SimDrawing { kFastest, kBaseline };

// Renders the shot at any size (the full view and the thumbnail use the
// same scene, so they look alike).
SimImage RenderScene(const SimShot& shot, int width, int height,
                     SimDrawing drawing = SimDrawing::kFastest);
// The same picture, but the last few drawn are kept: a shot whose settings
// (exposure, white balance, tones, flash, focus, zoom) and size match one of
// them is not drawn again. The time taken and the owner do not count.
std::shared_ptr<const SimImage> RenderSceneKept(const SimShot& shot, int width, int height);

// Where the grey card lies in the frame at a zoom (fractions of width and
// height, left, top, right, bottom), so tests can measure it.
struct SimFrameRect {
    double dLeft, dTop, dRight, dBottom;
};
SimFrameRect GreyCardInFrame(const SimShot& shot);
SimFrameRect CloseSubjectInFrame(const SimShot& shot);

}  // namespace simcam
