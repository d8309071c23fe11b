// What a virtual camera is, as the test that plugs it in describes it: a
// folder holding camera.conf (key=value lines, re-read on every use so a test
// can pull the cable or fill the card while the camera is connected), the
// CompactFlash card (card/), and what the camera reports back for the test
// (block.bin, release.bin, commands.log). SHOTLINKER_VCAM names the folders
// of the cameras on the bus, separated by ':'.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vcam {

constexpr const char* kCamerasVariable = "SHOTLINKER_VCAM";
constexpr uint16_t kCanonVendor = 0x04A9;

struct VcamModelIds {
    const char* pszKey;       // camera.conf "model"
    const char* pszSimName;   // the simulated camera's model name
    const char* pszIdentity;  // what the camera says it is
    uint16_t nProduct;        // USB product id
    uint8_t nProtocolClass;   // 0: no key lock; 1: picture abilities and key lock
    uint32_t nFirmware;       // firmware word, as the camera sends it
};

// The models the virtual camera can be: "G1", "G2" (default) and "Pro90".
const VcamModelIds& ModelIds(const std::string& key);

class CVcamControl {
public:
    explicit CVcamControl(std::string folder) : m_folder(std::move(folder)) {}

    const std::string& Folder() const { return m_folder; }
    std::string CardFolder() const { return m_folder + "/card"; }

    // camera.conf as it is now; a missing key reads as `fallback`.
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    long GetNumber(const std::string& key, long fallback) const;
    void Set(const std::string& key, const std::string& value) const;

    void Log(const std::string& line) const;
    void WriteBytes(const std::string& name, const uint8_t* data, size_t size) const;

private:
    std::map<std::string, std::string> Read() const;
    std::string m_folder;
};

// The folders named in SHOTLINKER_VCAM, in bus order.
std::vector<std::string> CameraFolders();
// The USB port of the camera at `index` in that list: camera.conf "port", or
// usb:001,005 onwards.
std::string PortOf(const CVcamControl& control, size_t index);

}  // namespace vcam
