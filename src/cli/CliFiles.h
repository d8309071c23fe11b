// Whole-file reads and writes for the command-line tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; on failure returns false with `error` saying why.
// Anything but a regular file (a FIFO, a device, a folder) is refused
// without waiting on it; so is a file larger than `maxBytes` (or than the
// imaging layer takes, 4 GiB), before a byte of it is read, with `tooLarge`
// as the reason.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, const std::string& tooLarge,
                   std::vector<uint8_t>& bytes, std::string& error);

// Whether `output` may be written for `input`: false with `error` when it is
// the input itself (by name or as another link to it), is anything but a
// regular file (a link, a device, a folder), or exists and `replace` is not
// set.
bool CheckOutputFile(const std::string& input, const std::string& output, bool replace,
                     std::string& error);

// Writes `size` bytes to `path` through a temporary file in the same folder,
// flushed to disk and then given the name: replacing an existing file only
// when `replace` is set, never otherwise, even one that appeared meanwhile.
// A failed write leaves neither a partial file nor a damaged earlier one; so
// does SIGTERM, SIGINT or SIGHUP while it runs: the temporary file is
// removed and the signal then ends the program as it would have.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size, bool replace,
                    std::string& error);
