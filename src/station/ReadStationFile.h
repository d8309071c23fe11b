// Reads and checks a station file (TOML). A file that cannot be used gives
// one message naming the file, the line and the key: "station.toml:7:
// window[1].interval: must be a whole number of seconds, 1 or more".
#pragma once

#include <string>

#include "station/CStationFile.h"

// False, with `error`, when the file cannot be read or any key is missing,
// unknown, of the wrong type or out of range.
bool ReadStationFile(const std::string& path, CStationFile* file, std::string* error);
// The same over the text of a file; `path` only names it in messages and
// anchors relative folders.
bool ReadStationText(const std::string& text, const std::string& path, CStationFile* file,
                     std::string* error);

// "~" and "~/..." to the home folder; a relative path to `base`'s folder.
std::string ExpandStationPath(const std::string& path, const std::string& base);
