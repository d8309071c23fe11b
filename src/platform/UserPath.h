// Paths as the user sees and types them. Inside the program, and in the
// stored settings, paths keep their drive-letter form ("C:\V1Azudar"); what
// the user reads and writes is the host's path ("~/V1Azudar").
#pragma once

#include <string>

namespace platform {

// The host path of a drive-letter path, with "~" for the home folder where
// that is shorter: "C:\V1Azudar\2026\07\IMG_0001.jpg" gives
// "~/V1Azudar/2026/07/IMG_0001.jpg", "Z:\media\photos" "/media/photos". A
// final backslash stays a final slash, so a folder still reads as one. A
// path with no host path (a network path, a drive that maps nowhere, an
// empty text) is returned as it is, so the user still sees what is used.
std::string ToUserPath(const std::string& drivePath);

// The drive-letter path of a folder or file the user typed: an absolute
// host path ("/media/photos"), one that starts with "~" or "~/" (the home
// folder), or a drive-letter path, kept as it is. Leading and trailing
// blanks are dropped. Anything else (a relative name, "~user") is kept as
// it is too: it is read as today, relative to drive C:. A host path that no
// drive reaches cannot happen (Z: is /).
std::string FromUserPath(const std::string& typed);

}  // namespace platform
