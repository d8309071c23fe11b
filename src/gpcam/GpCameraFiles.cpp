/*
 * Judges the files of a shot by what the camera library reports. UnusableListedSize tests the
 * listed size, which needs no picture data, and CutShortText tests the bytes that arrived; both
 * return an empty string when there is nothing to object to. No state is kept between calls.
 */
#include "gpcam/GpCameraFiles.h"

#include <strings.h>

#include <cstring>

#include "gpcam/GpCameraText.h"

namespace gpcam {

namespace {

// Taking the array by reference keeps its size N, which bounds strnlen when the field has no NUL.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

GpCameraPath PathOf(const CameraFilePath& path) {
    return GpCameraPath{FieldText(path.folder), FieldText(path.name)};
}

bool IsRawName(std::string_view name) {
    // The length is passed because a string_view need not end in a NUL. ".CRW" alone is too short
    // to count.
    return name.size() > 4 && strncasecmp(name.data() + name.size() - 4, ".CRW", 4) == 0;
}

bool IsJpegStream(const uint8_t* data, size_t size) {
    return size > 2 && data[0] == 0xFF && data[1] == 0xD8;
}

std::string UnusableListedSize(const std::string& name, uint64_t listed, long cardKb) {
    const std::string shown = ShownText(name);
    if (listed == 0)
        return "The camera's card lists " + shown +
               " with 0 bytes: its entry on the card is empty or damaged, so the picture cannot "
               "be fetched. It stays on the card.";
    // Widened before multiplying so the product cannot overflow a 32-bit long: 62720 KB gives
    // 64225280 bytes. An unknown size (-1) becomes 0, which leaves only the program's own limit.
    const uint64_t cardBytes = cardKb > 0 ? uint64_t(cardKb) * 1024 : 0;
    if ((cardBytes > 0 && listed > cardBytes) || listed > kMaxPictureBytes)
        return "The camera's card lists " + shown + " with " + std::to_string(listed) +
               " bytes, more than " +
               (cardBytes > 0 && listed > cardBytes
                    ? "the whole card holds (" + std::to_string(cardKb) + " KB)"
                    : std::string("a picture can be")) +
               ": its entry on the card is damaged, so the picture cannot be fetched. It stays "
               "on the card.";
    return {};
}

std::string CutShortText(const std::string& name, const std::vector<uint8_t>& bytes,
                         uint64_t listed) {
    const std::string shown = ShownText(name);
    // More bytes than listed is no error here, and a listed size of 0 skips the test.
    if (listed > 0 && bytes.size() < listed)
        return shown + " arrived cut short: " + std::to_string(bytes.size()) + " of the " +
               std::to_string(listed) +
               " bytes the card lists. What arrived is kept as a .partial file; the picture "
               "stays on the card.";
    if (IsRawName(name) || !IsJpegStream(bytes.data(), bytes.size())) return {};
    // A JPEG ends with its end-of-image marker; a camera may pad after it.
    size_t end = bytes.size();
    while (end > 2 && bytes[end - 1] == 0x00) --end;
    // For a file ending FF D9 00 00, `end` has stepped back over both zeros, so the marker is
    // found.
    if (end >= 2 && bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9) return {};
    return shown +
           " arrived cut short: the picture ends before its end-of-image marker. What arrived "
           "is kept as a .partial file; the picture stays on the card.";
}

// Types other than these two, previews included, get the 4 MiB thumbnail limit.
uint64_t MaxBytesOf(CameraFileType type) {
    return type == GP_FILE_TYPE_NORMAL || type == GP_FILE_TYPE_RAW ? kMaxPictureBytes
                                                                   : kMaxThumbnailBytes;
}

}  // namespace gpcam
