// Reading tags with exiftool, an independent reader of Exif, Canon maker
// notes and CRW files, to check what the camera wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

bool HaveExifTool();
// Tag name -> value as `exiftool -s2` prints them; empty when it failed.
std::map<std::string, std::string> ExifTags(const std::string& file,
                                            const std::vector<std::string>& tags);
