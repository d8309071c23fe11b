// A small copy of a picture for the page's strip of today's shots, so a
// phone loads a few kilobytes per picture instead of the whole picture.
#pragma once

#include <string>

constexpr unsigned kThumbnailWidth = 160;

// `jpeg` decoded at libjpeg's smallest scale that covers the thumbnail,
// averaged down to kThumbnailWidth pixels across (its height keeping the
// picture's proportions) and encoded as a JPEG; false when the picture
// does not decode.
bool MakeThumbnail(const std::string& jpeg, std::string* thumbnail);
