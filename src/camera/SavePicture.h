// Saves one received picture file so that it is never lost or spoiled.
#pragma once

#include <string>

class psCStream;

// Copies `source` into a new file under a temporary name in the stem's
// folder (created exclusively, no link followed), flushes it to the disk,
// gives it the name stem + extension without replacing anything (the next
// free number when that was taken meanwhile), and flushes the folder.
// Returns the name the picture was saved under. A copy that fails throws its
// psCException after keeping the bytes written so far as that name plus
// ".partial"; a file that cannot be named throws STREAM_OPEN_ERROR.
std::string SavePicture(psCStream& source, const std::string& stem, const std::string& extension);
