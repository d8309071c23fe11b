// The thumbnail a PowerShot writes into its JPEG files: a 160 x 120 JPEG in
// IFD1 of the Exif block (JPEGInterchangeFormat and its length), which is
// what libgphoto2 hands out for a JPEG's preview (gphoto2 --get-thumbnail).
#pragma once

#include <cstdint>
#include <vector>

namespace vcam {

// `jpeg` with IFD1 added to its Exif block, holding `thumbnail` (a JPEG,
// whose own APPn segments are left out). `jpeg` unchanged when it has no
// Exif block of its own or the thumbnail would not fit in one segment.
std::vector<uint8_t> WithExifThumbnail(const std::vector<uint8_t>& jpeg,
                                       const std::vector<uint8_t>& thumbnail);

}  // namespace vcam
