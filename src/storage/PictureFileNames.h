// The names a picture's file passes through on its way to disk. A picture is
// written under a temporary name beside its picture name and only then given
// that name; bytes of a save that failed or was killed are kept under the
// picture name plus ".partial". The numbering counts both as taken.
#pragma once

#include <string>

// The folder part of a stem or file name, up to and including its last
// backslash ("" when it has none).
std::string FolderOf(const std::string& path);

// A fresh temporary name for `pictureName` in the same folder:
// "IMG_0042.jpg" gives "IMG_0042.jpg.tmp-<process id>-<n>".
std::string TemporaryPictureName(const std::string& pictureName);

// "IMG_0042.jpg" gives "IMG_0042.jpg.partial".
std::string PartialPictureName(const std::string& pictureName);

// The picture name a folder entry stands for: a temporary's or a partial
// file's picture name, any other entry itself.
std::string PictureNameOf(const std::string& entryName);

// The id of the process that wrote a temporary entry, or 0 when the entry
// is no temporary.
long TemporaryOwner(const std::string& entryName);
