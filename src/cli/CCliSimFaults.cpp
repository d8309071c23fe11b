#include "cli/CCliSimFaults.h"

#include "platform/Registry.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "simcam/SimConfig.h"

namespace {

// What a cut transfer delivers before it stops: less than any picture, the
// thumbnail (the first transfer of a shot) included.
constexpr uint32_t kCutAfterBytes = 1024;

const std::string& KeyPath() {
    static const std::string path = std::string(simcam::kConfigKeyPath) + "\\CommandLineFaults";
    return path;
}

uint32_t ReadDword(platform::HKEY key, const char* name) {
    uint32_t type = 0, value = 0, size = sizeof value;
    if (platform::RegQueryValueEx(key, name, &type, &value, &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

bool WriteDword(platform::HKEY key, const char* name, uint32_t value) {
    return platform::RegSetValueEx(key, name, platform::REG_DWORD, &value, sizeof value) ==
           platform::ERROR_SUCCESS;
}

simcam::SimExifDamage DamageOf(uint32_t value) {
    switch (value) {
        case 1:
            return simcam::SimExifDamage::IfdOffsetPastEnd;
        case 2:
            return simcam::SimExifDamage::ArrayCountPastEnd;
        default:
            return simcam::SimExifDamage::None;
    }
}

uint32_t ValueOf(simcam::SimExifDamage damage) {
    switch (damage) {
        case simcam::SimExifDamage::IfdOffsetPastEnd:
            return 1;
        case simcam::SimExifDamage::ArrayCountPastEnd:
            return 2;
        default:
            return 0;
    }
}

struct FaultEntry {
    CCliFaultName name;
    void (*set)(CCliSimFaults&);
    bool (*isSet)(const CCliSimFaults&);
};

const FaultEntry kFaults[] = {
    {{"corrupt-jpeg", "the scan data of every JPEG is damaged (until cleared)"},
     [](CCliSimFaults& f) { f.bCorruptJpeg = true; },
     [](const CCliSimFaults& f) { return f.bCorruptJpeg; }},
    {{"corrupt-exif", "the Exif pointer of every picture points past its end (until cleared)"},
     [](CCliSimFaults& f) { f.exifDamage = simcam::SimExifDamage::IfdOffsetPastEnd; },
     [](const CCliSimFaults& f) {
         return f.exifDamage == simcam::SimExifDamage::IfdOffsetPastEnd;
     }},
    {{"corrupt-makernote",
      "the maker note's settings of every picture run past its end (until cleared)"},
     [](CCliSimFaults& f) { f.exifDamage = simcam::SimExifDamage::ArrayCountPastEnd; },
     [](const CCliSimFaults& f) {
         return f.exifDamage == simcam::SimExifDamage::ArrayCountPastEnd;
     }},
    {{"fail-release", "the camera refuses every release as busy (until cleared)"},
     [](CCliSimFaults& f) { f.bFailRelease = true; },
     [](const CCliSimFaults& f) { return f.bFailRelease; }},
    {{"cut-transfer", "the next picture transfer stops part-way (next shot only)"},
     [](CCliSimFaults& f) { f.bCutNextTransfer = true; },
     [](const CCliSimFaults& f) { return f.bCutNextTransfer; }},
    {{"usb-lost", "the USB connection drops as the next shot is released (next shot only)"},
     [](CCliSimFaults& f) { f.bLoseUsbOnNextRelease = true; },
     [](const CCliSimFaults& f) { return f.bLoseUsbOnNextRelease; }},
};

}  // namespace

CCliSimFaults LoadCliSimFaults() {
    CCliSimFaults faults;
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, KeyPath().c_str(), 0,
                               platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
        return faults;
    faults.bCorruptJpeg = ReadDword(key, "CorruptJpeg") != 0;
    faults.exifDamage = DamageOf(ReadDword(key, "ExifDamage"));
    faults.bFailRelease = ReadDword(key, "FailRelease") != 0;
    faults.bCutNextTransfer = ReadDword(key, "CutNextTransfer") != 0;
    faults.bLoseUsbOnNextRelease = ReadDword(key, "LoseUsbOnNextRelease") != 0;
    platform::RegCloseKey(key);
    return faults;
}

bool SaveCliSimFaults(const CCliSimFaults& faults) {
    platform::HKEY key = nullptr;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, KeyPath().c_str(),
                                 platform::KEY_ALL_ACCESS, &key) != platform::ERROR_SUCCESS)
        return false;
    bool ok;
    {
        platform::CRegTransaction transaction(key);
        ok = WriteDword(key, "CorruptJpeg", faults.bCorruptJpeg) &&
             WriteDword(key, "ExifDamage", ValueOf(faults.exifDamage)) &&
             WriteDword(key, "FailRelease", faults.bFailRelease) &&
             WriteDword(key, "CutNextTransfer", faults.bCutNextTransfer) &&
             WriteDword(key, "LoseUsbOnNextRelease", faults.bLoseUsbOnNextRelease);
        if (ok) ok = transaction.Commit() == platform::ERROR_SUCCESS;
    }
    platform::RegCloseKey(key);
    return ok;
}

void ApplyCliSimFaults(const CCliSimFaults& faults) {
    simcam::CSimFaults& sim = simcam::Faults();
    sim.SetCorruptJpeg(faults.bCorruptJpeg);
    sim.SetExifDamage(faults.exifDamage);
    sim.FailCommand(psCommand::kRelease,
                    faults.bFailRelease ? psErr::Llsdk(psErr::DEVICE_BUSY) : psResult{0});
    if (faults.bCutNextTransfer)
        sim.CutNextTransfer(kCutAfterBytes, psErr::Llsdk(psErr::COMM_DISCONNECTED));
    if (faults.bCutNextTransfer || faults.bLoseUsbOnNextRelease) {
        CCliSimFaults kept = faults;
        kept.bCutNextTransfer = false;
        kept.bLoseUsbOnNextRelease = false;
        SaveCliSimFaults(kept);
    }
}

const std::vector<CCliFaultName>& CliFaultNames() {
    static const std::vector<CCliFaultName> names = [] {
        std::vector<CCliFaultName> list;
        for (const FaultEntry& entry : kFaults) list.push_back(entry.name);
        list.push_back({"none", "clears every fault"});
        return list;
    }();
    return names;
}

bool SetCliSimFault(const std::string& name, CCliSimFaults& faults) {
    if (name == "none") {
        faults = CCliSimFaults{};
        return true;
    }
    for (const FaultEntry& entry : kFaults) {
        if (name == entry.name.pszName) {
            entry.set(faults);
            return true;
        }
    }
    return false;
}

std::string DescribeCliSimFaults(const CCliSimFaults& faults) {
    std::string list;
    for (const FaultEntry& entry : kFaults) {
        if (!entry.isSet(faults)) continue;
        if (!list.empty()) list += ", ";
        list += entry.name.pszName;
    }
    return list.empty() ? "none" : list;
}
