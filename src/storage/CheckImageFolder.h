// Whether a base folder can take pictures, asked when the user sets it (More
// Settings, OK) rather than at the next shot.
#pragma once

#include <string>

// "" when the folder (a drive-letter path) is one that pictures can be
// saved in: a folder that exists and can be written to, or one that does
// not exist yet and can be made (its nearest existing parent folder can be
// written to). Otherwise the text that tells the user why not, naming the
// folder by its host path.
std::string CheckImageFolder(const std::string& baseDirectory);

// The text that refuses `folder` (a drive-letter path, no final backslash)
// for pictures: names it by its host path, then gives `reason`.
std::string ImageFolderRefusal(const std::string& folder, const std::string& reason);
