// A saved picture read back from disk, for the Shots window and the picture
// viewer: its display image, histogram and attributes as a shot would give
// them, and the picture at full resolution.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "imaging/CDisplayImage.h"
#include "imaging/CHistogram.h"

struct CPictureFile {
    std::unique_ptr<CDisplayImage> image;  // null when nothing could be decoded
    CHistogram histogram;
    std::string strAttributes;  // "" when the picture has no readable Exif block
    std::string strSummary;
};

// The host path of the JPEG that stands for a picture file: a .jpg itself,
// a raw file's .thm beside it ("" when it has none).
std::string ThumbnailFileOf(const std::string& hostPath);

// Reads a .jpg, or a .crw (its embedded JPEG, the attributes of its .thm).
CPictureFile LoadPictureFile(const std::string& hostPath);

// The picture at full resolution: a .jpg as it is, a .crw's embedded JPEG.
// A null image when neither can be read.
QImage LoadFullResolution(const std::string& hostPath);
