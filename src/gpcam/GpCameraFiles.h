// What a camera library reports about the files of a shot: the path a
// capture names, whether a file is a CRW or a JPEG, and how many bytes of a
// file the program takes. A camera library is outside code: its texts are
// fixed-size fields that need not end in a NUL, and its sizes are whatever
// it says.
#pragma once

#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-file.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gpcam {

struct GpCameraPath {
    std::string strFolder;
    std::string strName;
};

// The folder and name of a captured file, each read no further than its
// field, whether or not the library ended it with a NUL.
GpCameraPath PathOf(const CameraFilePath& path);

// A CCD raw file (".CRW", any case) after at least one character of name.
bool IsRawName(std::string_view name);
// Bytes that start as a JPEG stream does (SOI, then a marker).
bool IsJpegStream(const uint8_t* data, size_t size);

// The most bytes the program takes of a file of this type: a picture fills
// a stream whose positions are 32-bit; a thumbnail is kept in memory with
// its shot, and a real one (a JPEG's Exif block, a CRW's THM) is a few tens
// of kilobytes.
constexpr uint64_t kMaxPictureBytes = UINT32_MAX;
constexpr uint64_t kMaxThumbnailBytes = 4u << 20;
uint64_t MaxBytesOf(CameraFileType type);

// What is wrong with the size the card lists for a picture, in a sentence
// for the user, or "" when it can be fetched: zero bytes, or more than the
// card holds (`cardKb`, -1 when unknown) or the program takes.
std::string UnusableListedSize(const std::string& name, uint64_t listed, long cardKb);
// What is wrong with a picture that arrived, in a sentence, or "" when it
// is whole: fewer bytes than the card lists (`listed`, 0 when unknown), or a
// JPEG without its end-of-image marker.
std::string CutShortText(const std::string& name, const std::vector<uint8_t>& bytes,
                         uint64_t listed);

}  // namespace gpcam
