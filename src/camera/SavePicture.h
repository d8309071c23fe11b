// Saves one received picture file so that it is never lost or spoiled.
#pragma once

#include <string>

class psCStream;

// Where a picture was saved.
struct CSavedPicture {
    std::string strName;  // the name it was saved under
    // False when its folder could not be flushed after it got that name:
    // the whole picture is on the disk under it, but a crash before the
    // disk writes the folder could still lose it.
    bool bNameDurable = true;
};

// Copies `source` into a new file under a temporary name in the stem's
// folder (created exclusively, no link followed), flushes it to the disk,
// gives it the name stem + extension without replacing anything (the next
// free number when that was taken meanwhile), and flushes the folder.
// A copy that fails throws its psCException after keeping the bytes written
// so far as that name plus ".partial": STREAM_WRITE_ERROR ("disk full") when
// the disk filled, STREAM_OPEN_ERROR ("unable to write image to disk") when
// a write or the flush failed for another reason (an I/O error); a file that
// cannot be made or named throws STREAM_OPEN_ERROR too.
CSavedPicture SavePicture(psCStream& source, const std::string& stem, const std::string& extension);
