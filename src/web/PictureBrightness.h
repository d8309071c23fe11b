// A picture's mean brightness: the mean of the intensity histogram that the
// program computes for the shown picture, 0 (black) .. 255 (white).
#pragma once

#include <optional>
#include <string>

#include "imaging/CHistogram.h"

// nullopt for an empty histogram.
std::optional<double> MeanBrightness(const CHistogram& histogram);
// The histogram of a JPEG's bytes as the program shows it; false when the
// bytes do not decode.
bool PictureHistogram(const std::string& jpeg, CHistogram* histogram);
