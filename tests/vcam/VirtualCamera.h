// A virtual PowerShot plugged into the test's USB bus: its folder (settings,
// card, what it reports), named in SHOTLINKER_VCAM for as long as it lives.
// Several can be plugged in at once; the first made is first on the bus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "psdkinc/psReleaseParams.h"
#include "support/CTempFolder.h"

namespace gptest {

class CVirtualCamera {
public:
    // model: "G1", "G2" or "Pro90".
    explicit CVirtualCamera(const std::string& model = "G2");
    ~CVirtualCamera();
    CVirtualCamera(const CVirtualCamera&) = delete;
    CVirtualCamera& operator=(const CVirtualCamera&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }
    std::filesystem::path Card() const { return m_folder / "card"; }
    void Set(const std::string& key, const std::string& value);
    // A USBDEVFS_RESET on the camera's device node, as the camera sees it:
    // taken at its next transfer, after which a camera that stopped
    // answering answers again.
    void ResetUsb() { Set("usb_reset", "1"); }

    // The card's files, by path below the card ("DCIM/100CANON/IMG_0001.JPG").
    std::vector<std::string> CardFiles() const;
    std::vector<uint8_t> CardFile(const std::string& path) const;
    // The block the camera holds now, and the one it last released with.
    psReleaseParams Block() const;
    std::optional<psReleaseParams> ReleaseBlock() const;
    std::vector<std::string> Commands() const;
    bool Saw(const std::string& command) const;

private:
    void Register() const;
    CTempFolder m_folder;
};

// Points libgphoto2 at the virtual USB bus and at Debian's canon library
// alone (IOLIBS, CAMLIBS), for this process and the children it starts.
void UseVirtualUsb();

// The bytes of a host file.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace gptest
