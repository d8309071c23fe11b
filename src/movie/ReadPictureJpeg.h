// A picture file's JPEG: a .jpg as it is, a raw shot (CIFF heap) by the JPEG
// it carries for display (heap entry 0x2007).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False, with `why`, for anything that is not a readable regular file (a
// FIFO or a device is refused without waiting on it), a file over 512 MB,
// or a raw file that carries no JPEG. The bytes are not checked further:
// the decoder judges them.
bool ReadPictureJpeg(const std::string& path, std::vector<uint8_t>* jpeg, std::string* why);
