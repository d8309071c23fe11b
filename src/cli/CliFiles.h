// Whole-file reads and writes for the command-line tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; on failure returns false with `error` saying why.
// Files the imaging layer cannot take (4 GiB and more) are refused.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes `size` bytes to `path` through a temporary file in the same folder
// that is renamed over it at the end, so that a failed write leaves neither a
// partial file nor a damaged earlier one.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size, std::string& error);
