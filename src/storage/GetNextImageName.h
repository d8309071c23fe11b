// The name of the next picture: the target folder for today, IMG_, one more
// than the highest number in that folder, a dot and the extension.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "storage/CNamingSettings.h"

// The base folder with a final backslash, then "yyyy\", "mm\" and "dd\" as
// the flags ask.
std::string ImageFolder(const CNamingSettings& settings, const platform::CLocalDate& date);

// The stem of the next free number in `folder` (which ends with a
// backslash): one more than the highest number any entry holds, a picture,
// a file on its way to disk or a partial one, whatever its extension.
std::string NextImageStem(const std::string& folder);

// Full path of the next image, e.g. "C:\V1Azudar\2001\01\IMG_0001.jpg"; with
// an empty extension, the stem "...\IMG_0001.". Reads the clock once and lists
// the folder; creates nothing. Numbers past 9999 take as many digits as they
// need (IMG_10000) and are read back from such names, so numbering goes on
// after them. The stem never names an existing .jpg, .crw or .thm file.
std::string GetNextImageName(const CNamingSettings& settings, const std::string& extension);
