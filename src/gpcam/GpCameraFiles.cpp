/*
 * Turns a capture's fixed-size path fields into strings, tells file kinds by name ending or
 * leading bytes, and picks the size cap for a file type, all without shared state.
 */
#include "gpcam/GpCameraFiles.h"

#include <strings.h>

#include <cstring>

namespace gpcam {

namespace {

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its last byte yields N characters and no read past
    // the array.
    return std::string(field, strnlen(field, N));
}

}  // namespace

GpCameraPath PathOf(const CameraFilePath& path) {
    return GpCameraPath{FieldText(path.folder), FieldText(path.name)};
}

bool IsRawName(std::string_view name) {
    return name.size() > 4 && strncasecmp(name.data() + name.size() - 4, ".CRW", 4) == 0;
}

bool IsJpegStream(const uint8_t* data, size_t size) {
    return size > 2 && data[0] == 0xFF && data[1] == 0xD8;
}

uint64_t MaxBytesOf(CameraFileType type) {
    return type == GP_FILE_TYPE_NORMAL || type == GP_FILE_TYPE_RAW ? kMaxPictureBytes
                                                                   : kMaxThumbnailBytes;
}

}  // namespace gpcam
