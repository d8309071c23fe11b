// Whether a shot's folder can take a picture now, asked before the shutter
// is released (a disk that filled or went read-only since the folder was set).
#pragma once

#include <string>

// Creates and writes a small hidden file in `folder` (ending with a
// backslash) and removes it again. Returns "" when that works, else the text
// for the user, which names the folder by its host path and gives the reason
// (a full disk, a read-only drive, no permission).
std::string CheckFolderTakesFile(const std::string& folder);
