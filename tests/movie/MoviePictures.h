// Pictures for the movie tests: a scene (a gradient with bars, so that the
// encoder and the scaler have edges to keep) photographed at a given
// exposure, in stops from a middle one, as a camera's JPEG would hold it
// (linear light through the sRGB curve).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> SceneJpeg(uint32_t width, uint32_t height, double stops);
// Writes SceneJpeg to `path`.
void WriteScenePicture(const std::string& path, uint32_t width, uint32_t height, double stops);
// A raw shot as the camera sends it: a CIFF heap carrying `jpeg` (tag 0x2007).
std::vector<uint8_t> RawShotCarrying(const std::vector<uint8_t>& jpeg);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
