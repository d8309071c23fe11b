// The CompactFlash card of a virtual camera: a host folder whose files are
// the card's, named as the camera names them ("D:\DCIM\100CANON\IMG_0001.JPG"
// is card/DCIM/100CANON/IMG_0001.JPG), listed in the camera's directory-entry
// format: per entry a 16-bit attribute word, the 32-bit size and Unix time,
// the name and its NUL.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vcam {

constexpr const char* kDriveName = "D:";
constexpr uint8_t kAttrNotDownloaded = 0x20;
constexpr uint8_t kAttrDirectoryNotEntered = 0x10;
constexpr uint8_t kAttrDirectoryEntered = 0x80;

// What a damaged card or a faulty camera shows in its listing (faults for
// the tests): folder entries whose time moves with every picture written
// into them, and one file listed with a size of its own.
struct CVcamListingFaults {
    bool m_bFolderTimesMove = false;
    std::string m_strSizeOf;  // the file whose size is misreported
    uint32_t m_nListedSize = 0;
};

class CVcamCard {
public:
    explicit CVcamCard(std::string root);

    // Creates DCIM\100CANON, as a formatted card holds it.
    void Format() const;

    // Entries of `canonPath` ("D:" or "D:\DCIM"): the folder itself, then
    // its contents, folders `depth` levels deep, each entered folder closed
    // by "..". Empty when the path does not exist.
    std::optional<std::vector<uint8_t>> List(const std::string& canonPath, int depth,
                                             const CVcamListingFaults& faults = {}) const;
    std::optional<std::vector<uint8_t>> Read(const std::string& canonPath) const;
    bool Delete(const std::string& canonFolder, const std::string& name);
    void SetAttributes(const std::string& canonPath, uint8_t attributes);

    // Gives every folder on the card the time `time`, as when it was made.
    void SetFolderTimes(int64_t time) const;
    uint64_t UsedBytes() const;
    // The highest picture number on the card (IMG_nnnn, CRW_nnnn), 0 for none.
    int HighestNumber() const;
    // The folder picture `number` goes to: 100CANON for 1 to folderFiles - 1,
    // then one folder further for every folderFiles numbers.
    static std::string PictureFolder(int number, int folderFiles);
    // Writes a file, making its folder when it is new. As on the card's FAT
    // file system, a folder's entry keeps the time it was made: writing or
    // deleting a file does not change it. `time` is the file's own (0: now).
    bool Write(const std::string& canonPath, const std::vector<uint8_t>& bytes, int64_t time = 0);

private:
    std::string HostPath(const std::string& canonPath) const;
    void AppendFolder(const std::string& hostFolder, const std::string& canonFolder, int depth,
                      const CVcamListingFaults& faults, std::vector<uint8_t>& out) const;
    uint8_t AttributesOf(const std::string& canonPath) const;

    std::string m_root;
    std::map<std::string, uint8_t> m_attributes;  // files whose attributes were set
};

// The first part of a JPEG file, as the camera sends it for a thumbnail
// request: the start-of-image marker and every APPn segment (the Exif block
// with its thumbnail), up to the first segment of the picture itself.
std::vector<uint8_t> JpegHeaderPart(const std::vector<uint8_t>& jpeg);

}  // namespace vcam
