/*
 * Reads saved pictures back from disk, reducing both kinds of file to one JPEG in memory: a .crw
 * gives the largest JPEG inside it, and other files are taken as they are. LoadPictureFile decodes
 * that JPEG for display and looks for the Exif data separately, while LoadFullResolution hands it
 * to Qt. Failures raise no message: what could not be read stays empty or null.
 */
#include "app/PictureFile.h"

#include <strings.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "imaging/CExifAttributes.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/RawHeap.h"

namespace {

// Large enough for any picture these cameras take, small enough to refuse a
// stray huge file.
constexpr std::streamsize kMaxFileBytes = 64 << 20;

// Ignores case, so ".CRW" matches too. The path must be longer than the extension: a bare ".crw"
// does not match.
bool HasExtension(const std::string& path, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    return path.size() > length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

std::vector<uint8_t> ReadBytes(const std::string& hostPath) {
    // Opened at its end, so that tellg gives the size before anything is allocated.
    std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
    if (!file) return {};
    const std::streamsize size = file.tellg();
    // tellg gives -1 on failure, which this refuses along with empty files.
    if (size <= 0 || size > kMaxFileBytes) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read yields nothing rather than a picture padded with zeros.
    if (file.gcount() != size) return {};
    return bytes;
}

// The largest JPEG a raw file carries.
std::vector<uint8_t> EmbeddedJpeg(const std::vector<uint8_t>& raw) {
    // Of entries equal in size the first is kept; without an entry the result is empty.
    std::vector<uint8_t> best;
    for (const CRawHeapEntry& entry : FindJpegEntries(raw.data(), raw.size()))
        if (entry.size > best.size())
            best.assign(raw.begin() + static_cast<std::ptrdiff_t>(entry.position),
                        raw.begin() + static_cast<std::ptrdiff_t>(entry.position + entry.size));
    return best;
}

std::vector<uint8_t> PictureJpeg(const std::string& hostPath) {
    std::vector<uint8_t> bytes = ReadBytes(hostPath);
    return HasExtension(hostPath, ".crw") ? EmbeddedJpeg(bytes) : bytes;
}

}  // namespace

std::string ThumbnailFileOf(const std::string& hostPath) {
    if (!HasExtension(hostPath, ".crw")) return hostPath;
    // Cuts three letters and keeps the dot: "a/shot.crw" becomes "a/shot.thm".
    const std::string thumbnail = hostPath.substr(0, hostPath.size() - 3) + "thm";
    return std::ifstream(thumbnail) ? thumbnail : std::string();
}

CPictureFile LoadPictureFile(const std::string& hostPath) {
    CPictureFile picture;
    const std::vector<uint8_t> jpeg = PictureJpeg(hostPath);
    if (!jpeg.empty())
        picture.image =
            DecodeJpeg(jpeg.data(), static_cast<uint32_t>(jpeg.size()), picture.histogram).image;
    // The Exif block: in the JPEG itself, or in the raw file's thumbnail.
    const std::string exifFile = ThumbnailFileOf(hostPath);
    // A JPEG's own bytes are used again instead of being read twice. A raw file without a
    // thumbnail gives an empty path, which cannot be opened, so its attributes stay empty.
    const std::vector<uint8_t> exif = exifFile == hostPath ? jpeg : ReadBytes(exifFile);
    if (!exif.empty()) {
        try {
            CExifAttributes attributes(exif.data(), static_cast<uint32_t>(exif.size()));
            picture.strAttributes = attributes.GetAttributeText();
            picture.strSummary = attributes.GetSummaryText();
        } catch (ExifException) {
            // A picture without readable Exif data is still shown.
        }
    }
    return picture;
}

QImage LoadFullResolution(const std::string& hostPath) {
    const std::vector<uint8_t> jpeg = PictureJpeg(hostPath);
    QImage image;
    if (!jpeg.empty()) image.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
    return image;
}
