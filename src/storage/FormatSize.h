// A size in KB as a compact text: "512KB", "1,500KB", "20.0MB", "200MB",
// "2,000MB", "20.0GB", "2047GB". The thousands separator is always a comma.
#pragma once

#include <cstdint>
#include <string>

std::string FormatSize(int32_t kb);

// The same texts for counts past the 32-bit range (free space of large
// drives): the whole-GB form carries on, e.g. "5120GB".
std::string FormatSize64(int64_t kb);
