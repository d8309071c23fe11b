// Opens a file below a folder without following any symbolic link on the
// way, so a link placed in the station's folder never leads a request out
// of it.
#pragma once

#include <cstddef>
#include <string>

// `relative` is split at '/'; an empty, "." or ".." part, a link anywhere or
// a final entry that is not a regular file gives -1. Otherwise an open,
// read-only descriptor (close-on-exec) the caller closes.
int OpenBeneath(const std::string& root, const std::string& relative);

// The whole content of an open file, up to `limit` bytes; false when it is
// larger or cannot be read.
bool ReadWholeFile(int fd, size_t limit, std::string* content);
