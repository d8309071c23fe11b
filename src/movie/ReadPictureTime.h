// When a picture was taken: its Exif date and time (the camera's clock,
// taken as local time), else the time its file was last written (when the
// program saved it).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// From the picture's JPEG (ReadPictureJpeg) and its file; false when
// neither says.
bool ReadPictureTime(const std::string& path, const std::vector<uint8_t>& jpeg, std::time_t* taken);
// A local date and time as a time_t; false for a day the month does not
// have (31 February) or a time that cannot be told.
bool MakeLocalTime(int year, int month, int day, int hour, int minute, int second, std::time_t* t);
// "2026:12:18 20:30:11" as local time; false for anything else.
bool ParseExifDateTime(const std::string& text, std::time_t* t);
