// Keeps what arrived of a picture the camera sent cut short, by the rule for
// a save that failed part-way: as the picture name plus ".partial".
#pragma once

#include <string>

class psCStream;

// Writes `source` to a new durable file in the stem's folder and keeps it as
// stem + extension + ".partial" (at the next free number when taken).
// Returns the name it was kept under, or "" when nothing could be kept.
std::string SavePartialPicture(psCStream& source, const std::string& stem,
                               const std::string& extension);
