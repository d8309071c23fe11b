// Gives a finished temporary file its picture name, never replacing
// anything, and keeps what a failed save wrote.
#pragma once

#include <string>

// Moves `temporary` to stem + extension without replacing an entry. When
// that name was taken meanwhile (another program shooting into the folder,
// or anything put there, a link included), the file takes the next free
// number of the folder instead. Returns the name it got, or "" with the
// last error set when it could not be moved at all.
std::string LandPictureFile(const std::string& temporary, const std::string& stem,
                            const std::string& extension);

// What a save that failed part-way leaves: the bytes written so far are kept
// as the picture name plus ".partial" (at the next free number when that is
// taken), an empty file is removed. Returns the name the bytes were kept
// under, or "" when nothing was kept.
std::string KeepPartialPicture(const std::string& temporary, const std::string& stem,
                               const std::string& extension);
