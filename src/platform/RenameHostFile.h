// Gives a finished temporary file its name, for host paths (the command
// line's outputs, movies): over an existing file only when `replace` is set,
// never otherwise, not even over one that appeared meanwhile (renameat2
// RENAME_NOREPLACE, or a hard link where the file system lacks it). False
// with errno set (EEXIST: the name is taken).
#pragma once

#include <string>

namespace platform {

bool RenameHostFile(const std::string& from, const std::string& to, bool replace);

}  // namespace platform
