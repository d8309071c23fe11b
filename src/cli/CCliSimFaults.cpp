/*
 * Keeps the simulated camera's faults as registry values and turns them into settings of the
 * simulator in this process. LoadCliSimFaults reads the values into a CCliSimFaults,
 * SetCliSimFault changes that by name, SaveCliSimFaults writes it back, and ApplyCliSimFaults
 * hands it to the simulator. The table kFaults ties each command-line name to its field, and the
 * listing, the setting and the description all run over it. The one-shot faults leave the store as
 * soon as they are applied.
 */
#include "cli/CCliSimFaults.h"

#include "platform/CRegKey.h"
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

// The numbers are the stored form of the damage and must agree with ValueOf. Anything but 1 and 2,
// say a 7 written by hand, reads as no damage.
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

// The inverse of DamageOf: ArrayCountPastEnd is stored as 2 and comes back from 2. A new kind of
// damage needs a case in both, otherwise it is stored as 0 and is gone at the next load.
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

// One fault by name, with how to switch it on and how to tell that it is on. Each setter touches
// only its own field, so faults add up, except that corrupt-exif and corrupt-makernote share
// exifDamage: the one set later replaces the other.
struct FaultEntry {
    CCliFaultName name;
    void (*set)(CCliSimFaults&);
    bool (*isSet)(const CCliSimFaults&);
};

// The order here is the order of the names in CliFaultNames and DescribeCliSimFaults.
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

CCliSimFaults LoadCliSimFaults(long* failure) {
    using platform::CRegKey;
    long ignored = platform::ERROR_SUCCESS;
    // Without a caller's variable the result goes to a local one, so the code below needs no null
    // check.
    long& firstFailure = failure ? *failure : ignored;
    firstFailure = platform::ERROR_SUCCESS;
    CCliSimFaults faults;
    CRegKey key;
    const long opened =
        key.Open(platform::HKEY_CURRENT_USER, KeyPath().c_str(), platform::KEY_READ);
    if (opened != platform::ERROR_SUCCESS) {
        // Other results of Open leave the failure at ERROR_SUCCESS, and the caller gets the
        // defaults, which are no faults.
        if (CRegKey::CouldNotRead(opened)) firstFailure = opened;
        return faults;
    }
    // A value that is missing or not a number counts as 0.
    auto read = [&key, &firstFailure](const char* name) {
        long result = platform::ERROR_SUCCESS;
        const uint32_t value = key.ReadDword(name, &result).value_or(0);
        // The first failure is the one reported. Reading goes on after it, and the value that
        // failed counts as 0, so a caller that cares must look at the failure and not just at the
        // faults.
        if (CRegKey::CouldNotRead(result) && firstFailure == platform::ERROR_SUCCESS)
            firstFailure = result;
        return value;
    };
    faults.bCorruptJpeg = read("CorruptJpeg") != 0;
    faults.exifDamage = DamageOf(read("ExifDamage"));
    faults.bFailRelease = read("FailRelease") != 0;
    faults.bCutNextTransfer = read("CutNextTransfer") != 0;
    faults.bLoseUsbOnNextRelease = read("LoseUsbOnNextRelease") != 0;
    return faults;
}

bool SaveCliSimFaults(const CCliSimFaults& faults) {
    platform::CRegKey key;
    if (key.Create(platform::HKEY_CURRENT_USER, KeyPath().c_str(), platform::KEY_ALL_ACCESS) !=
        platform::ERROR_SUCCESS)
        return false;
    // The five values belong together, so they are written in one transaction: a write that fails
    // rolls back those before it instead of leaving a mix of old and new faults.
    platform::CRegTransaction transaction(key.Get());
    if (transaction.BeginResult() != platform::ERROR_SUCCESS) return false;
    // The && stops at the first write that fails. The flags are stored as 0 or 1, the damage as
    // ValueOf's number.
    const bool ok = key.WriteDword("CorruptJpeg", faults.bCorruptJpeg) &&
                    key.WriteDword("ExifDamage", ValueOf(faults.exifDamage)) &&
                    key.WriteDword("FailRelease", faults.bFailRelease) &&
                    key.WriteDword("CutNextTransfer", faults.bCutNextTransfer) &&
                    key.WriteDword("LoseUsbOnNextRelease", faults.bLoseUsbOnNextRelease);
    if (!ok) {
        transaction.Rollback();
        return false;
    }
    // The flush is tried only after a successful commit, and both must succeed for the save to
    // count.
    return transaction.Commit() == platform::ERROR_SUCCESS &&
           key.Flush() == platform::ERROR_SUCCESS;
}

void ApplyCliSimFaults(const CCliSimFaults& faults) {
    simcam::CSimFaults& sim = simcam::Faults();
    sim.SetCorruptJpeg(faults.bCorruptJpeg);
    sim.SetExifDamage(faults.exifDamage);
    // Called with the fault off as well, then with a zero result, so that the simulator's setting
    // follows the flag both ways.
    sim.FailCommand(psCommand::kRelease,
                    faults.bFailRelease ? psErr::Llsdk(psErr::DEVICE_BUSY) : psResult{0});
    if (faults.bCutNextTransfer)
        sim.CutNextTransfer(kCutAfterBytes, psErr::Llsdk(psErr::COMM_DISCONNECTED));
    // The one-shot faults are used up here, before any shot: a run that ends without shooting has
    // still spent them. The faults that last until cleared are written back unchanged. Only the
    // copy is altered, so the caller can still see bLoseUsbOnNextRelease in its own set and act on
    // it.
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
        // Not in the table, because it has no field of its own; SetCliSimFault handles it before
        // its search.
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
    // The name must match exactly, case included. An unknown one leaves the faults as they were.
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
    // With bCorruptJpeg and bFailRelease set this gives "corrupt-jpeg, fail-release".
    for (const FaultEntry& entry : kFaults) {
        if (!entry.isSet(faults)) continue;
        if (!list.empty()) list += ", ";
        list += entry.name.pszName;
    }
    return list.empty() ? "none" : list;
}
