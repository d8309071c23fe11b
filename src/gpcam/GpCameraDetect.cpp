/*
 * Narrows the USB bus down to one camera, cheapest test first: a read of sysfs, then libgphoto2's
 * detection with a single driver, then with more drivers while no tested model has turned up.
 * FindCamera runs that chain and lets PickCamera choose from the result. CheckCamera stores the
 * outcome in the process-wide Override and TakeCheckedCamera moves it out again, so one check
 * serves one connection. The override's mutex is released before detection takes the library's
 * lock, so the two are not nested here and a slow detection does not block SetPortOverride.
 */
#include "gpcam/GpCameraDetect.h"

#include <dirent.h>
#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-result.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

#include "gpcam/CGpCLocale.h"
#include "gpcam/GpDrivers.h"
#include "gpcam/GpLibraryLock.h"
#include "gpcam/GpModels.h"
#include "gpcam/GpResult.h"

namespace gpcam {

namespace {

// What CheckCamera found, for the connection that follows it.
struct CheckedCamera {
    // 0 means `camera` is filled. On any other value `camera` is still empty and strWhyNot holds
    // the reason.
    psResult result = 0;
    GpDetectedCamera camera;
    std::string strWhyNot;
};

// The names and the kept outcome share one mutex because an outcome only counts for the names it
// was found under: SetPortOverride replaces the names and drops the outcome in one step.
struct Override {
    std::mutex mutex;
    std::string strModel;
    std::string strPort;
    std::optional<CheckedCamera> checked;
};

Override& TheOverride() {
    static Override instance;
    return instance;
}

// A port without a model counts as an override too. FindCamera then skips the sysfs scan, which
// could not see a "disk:" port.
bool OverrideSet() {
    Override& o = TheOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    return !o.strModel.empty() || !o.strPort.empty();
}

// Written as sysfs prints idVendor, four lowercase hex digits without "0x", because the scan
// compares text.
constexpr const char* kMakerVendorId = "04a9";

struct DirClose {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct PortsFree {
    void operator()(GPPortInfoList* list) const { gp_port_info_list_free(list); }
};
struct ListFree {
    void operator()(CameraList* list) const { gp_list_free(list); }
};
struct ContextFree {
    void operator()(GPContext* context) const { gp_context_unref(context); }
};

// The bit for releasing the shutter and getting an image decides. A model libgphoto2 does not know
// gives a negative index and counts as unable; `a` is read only after the call that fills it
// succeeded.
bool CanCapture(CameraAbilitiesList* abilities, const std::string& model) {
    int index = gp_abilities_list_lookup_model(abilities, model.c_str());
    CameraAbilities a;
    if (index < 0 || gp_abilities_list_get_abilities(abilities, index, &a) != GP_OK) return false;
    return (a.operations & GP_OPERATION_CAPTURE_IMAGE) != 0;
}

// Every camera on the bus that `abilities` know, or the one on `port`.
int DetectOnBus(CameraAbilitiesList* abilities, GPPortInfoList* ports, const std::string& port,
                GPContext* context, std::vector<GpDetectedCamera>* cameras) {
    CameraList* rawList = nullptr;
    int result = gp_list_new(&rawList);
    if (result < GP_OK) return result;
    std::unique_ptr<CameraList, ListFree> list(rawList);
    result = gp_abilities_list_detect(abilities, ports, list.get(), context);
    if (result < GP_OK) return result;
    // ListCameras may call this again with a larger driver set, and each call scans the whole bus.
    // Without the clear, a camera found the first time would be listed twice.
    cameras->clear();
    for (int i = 0; i < gp_list_count(list.get()); ++i) {
        const char* name = nullptr;
        const char* path = nullptr;
        gp_list_get_name(list.get(), i, &name);
        gp_list_get_value(list.get(), i, &path);
        if (name == nullptr || path == nullptr) continue;
        // A port alone (gphoto2's --port without --camera): the camera
        // detected there.
        if (!port.empty() && port != path) continue;
        cameras->push_back(
            {.strModel = name, .strPort = path, .bCanCapture = CanCapture(abilities, name)});
    }
    return GP_OK;
}

// Whether detection with the drivers loaded so far settles the choice: a
// tested model is picked before any other, so once one is found the other
// Canon drivers could not change it.
bool ChoiceSettled(const std::vector<GpDetectedCamera>& cameras) {
    // Tests the index before using it, as PickCamera gives -1 for an empty list. An untested Canon
    // alone is picked but does not settle the choice, so the next driver set is still loaded.
    const int picked = PickCamera(cameras);
    return picked >= 0 &&
           FindKnownModel(ModelWithoutMaker(cameras[size_t(picked)].strModel)) != nullptr;
}

// Every Canon camera libgphoto2 sees on the bus, or the one the model and
// port name (the override; both empty: every one). The drivers of `first`
// are asked first (the canon driver alone, for a connection); the others
// are loaded only when those leave the question open.
int ListCameras(const std::string& model, const std::string& port, GpDriverSet first,
                std::vector<GpDetectedCamera>* cameras, std::string* whyNot) {
    std::unique_ptr<GPContext, ContextFree> context(gp_context_new());
    GPPortInfoList* rawPorts = nullptr;
    gp_port_info_list_new(&rawPorts);
    std::unique_ptr<GPPortInfoList, PortsFree> ports(rawPorts);
    // The results of the two allocations are not looked at separately: a failed one leaves its
    // pointer null, which is caught here.
    if (!context || !ports) return GP_ERROR_NO_MEMORY;
    int result = gp_port_info_list_load(ports.get());
    if (result < GP_OK) return result;

    // A named model is taken at the user's word: only the model name and the port path are looked
    // up, the bus is not searched. Success here therefore does not show that a camera is present.
    if (!model.empty()) {
        bool known = false, canCapture = false;
        result = LookUpInGpDrivers(
            first, GpDriverSet::kEvery, context.get(), [&](CameraAbilitiesList* abilities) {
                // Both answers must come from the same list, which is gone once the lookup
                // returns. Returning `known` ends the search at the first driver set that has the
                // model.
                known = gp_abilities_list_lookup_model(abilities, model.c_str()) >= 0;
                canCapture = known && CanCapture(abilities, model);
                return known;
            });
        if (result < GP_OK) return result;
        if (!known) {
            *whyNot = "libgphoto2 does not know the camera model \"" + model + "\".";
            return GP_ERROR_MODEL_NOT_FOUND;
        }
        if (gp_port_info_list_lookup_path(ports.get(), port.c_str()) < 0) {
            *whyNot = "libgphoto2 does not know the port \"" + port + "\".";
            return GP_ERROR_UNKNOWN_PORT;
        }
        cameras->push_back({.strModel = model, .strPort = port, .bCanCapture = canCapture});
        return GP_OK;
    }

    // The callback can only say stop or go on, so a detection error leaves through this variable,
    // while `result` reports whether the drivers loaded. An error also stops the search; a larger
    // set is not tried after it.
    int detected = GP_OK;
    result = LookUpInGpDrivers(
        first, GpDriverSet::kCanon, context.get(), [&](CameraAbilitiesList* abilities) {
            detected = DetectOnBus(abilities, ports.get(), port, context.get(), cameras);
            return detected < GP_OK || ChoiceSettled(*cameras);
        });
    if (result < GP_OK) return result;
    if (detected < GP_OK) return detected;
    if (!port.empty() && cameras->empty()) {
        *whyNot = "No camera found on port " + port + ".";
        // IsStillAttached depends on this code: it is how a port with no camera on it differs from
        // a detection that failed.
        return GP_ERROR_MODEL_NOT_FOUND;
    }
    return GP_OK;
}

// Called when nothing could be picked, so a Canon still in the list is one that lacks remote
// capture, and the first such camera is named. An empty list gives the general advice.
std::string NotFoundText(const std::vector<GpDetectedCamera>& cameras) {
    for (const GpDetectedCamera& camera : cameras)
        if (IsCanonModel(camera.strModel))
            return "libgphoto2 cannot release the " + camera.strModel + " on " + camera.strPort +
                   " by remote control.";
    return "No camera found on USB. Connect a Canon PowerShot G1, G2 or Pro90 IS, switch it on "
           "with its dial at a shooting position and connect again.";
}

}  // namespace

// One pass in bus order. With an untested Canon at 0 and a G2 at 1, both able to capture, `first`
// becomes 0, then the G2 returns 1 at once; without the G2 the loop ends and 0 is returned.
int PickCamera(const std::vector<GpDetectedCamera>& cameras) {
    int first = -1;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const GpDetectedCamera& camera = cameras[i];
        if (!camera.bCanCapture || !IsCanonModel(camera.strModel)) continue;
        if (FindKnownModel(ModelWithoutMaker(camera.strModel)) != nullptr) return int(i);
        if (first < 0) first = int(i);
    }
    return first;
}

GpUsbScan ScanUsbForMaker(const std::string& devicesFolder) {
    std::unique_ptr<DIR, DirClose> dir(opendir(devicesFolder.c_str()));
    if (!dir) {
        // sysfs lists the kernel's buses; with no USB bus among them nothing
        // can be attached by USB.
        const int why = errno;
        // Two levels up from "/sys/bus/usb/devices" is "/sys/bus". `why` was saved first because
        // these calls may overwrite errno.
        const std::string buses = std::filesystem::path(devicesFolder).parent_path().parent_path();
        struct stat bus {};
        // Only a missing folder below an existing bus folder proves there is no USB. A refused
        // permission, or no sysfs at all, leaves the question open.
        return why == ENOENT && stat(buses.c_str(), &bus) == 0 && S_ISDIR(bus.st_mode)
                   ? GpUsbScan::kNoneAttached
                   : GpUsbScan::kCannotTell;
    }
    // Doubt about one entry only turns this into kCannotTell and the loop goes on, since a later
    // device of the maker still gives a definite answer.
    GpUsbScan scan = GpUsbScan::kNoneAttached;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        const std::string device = devicesFolder + "/" + entry->d_name;
        const std::string vendorPath = device + "/idVendor";
        struct stat vendorEntry {};
        if (lstat(vendorPath.c_str(), &vendorEntry) != 0) {
            // Interfaces ("1-1:1.0") have no vendor of their own; an entry
            // that cannot be looked into leaves the question open.
            if (access(device.c_str(), X_OK) != 0) scan = GpUsbScan::kCannotTell;
            continue;
        }
        std::ifstream file(vendorPath);
        std::string vendor;
        // Reading with >> drops the newline sysfs puts after the digits, so the comparison below
        // can be exact.
        if (!(file >> vendor)) {
            scan = GpUsbScan::kCannotTell;  // a device whose vendor cannot be read
            continue;
        }
        if (vendor == kMakerVendorId) return GpUsbScan::kMakerAttached;
    }
    return scan;
}

void SetPortOverride(const std::string& model, const std::string& port) {
    Override& o = TheOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.strModel = model;
    o.strPort = port;
    o.checked.reset();
}

// Whether libgphoto2 has anything to detect: the plain scan sees a device of
// the maker, cannot tell, or a port library of the user's own is in use.
bool MayHaveCamera() {
    // An unclear scan counts as yes: that costs a slow detection, where a no could miss a camera.
    return getenv("IOLIBS") != nullptr || ScanUsbForMaker() != GpUsbScan::kNoneAttached;
}

// Detection under the library's lock, in the "C" locale.
int Detect(const std::string& model, const std::string& port, GpDriverSet first,
           std::vector<GpDetectedCamera>* cameras, std::string* whyNot) {
    // ListCameras is called from here only, so every detection in this code holds the library's
    // lock while it loads drivers and scans.
    CGpCLocale cLocale;
    std::lock_guard<std::mutex> lock(GpLibraryMutex());
    return ListCameras(model, port, first, cameras, whyNot);
}

// `whyNot` should come in empty: the general text for a libgphoto2 error is written only when
// ListCameras left no more precise one there.
psResult FindCamera(GpDetectedCamera* chosen, std::string* whyNot) {
    if (!OverrideSet() && !MayHaveCamera()) {
        *whyNot = NotFoundText({});
        return kCameraNotFound;
    }
    std::string model, port;
    {
        Override& o = TheOverride();
        std::lock_guard<std::mutex> lock(o.mutex);
        model = o.strModel;
        port = o.strPort;
    }
    std::vector<GpDetectedCamera> cameras;
    int result = Detect(model, port, GpDriverSet::kCanonNative, &cameras, whyNot);
    if (result < GP_OK) {
        if (whyNot->empty()) *whyNot = TextFromGp(result, {});
        return ResultFromGp(result);
    }
    int picked = PickCamera(cameras);
    if (picked < 0) {
        *whyNot = NotFoundText(cameras);
        return kCameraNotFound;
    }
    *chosen = cameras[size_t(picked)];
    return 0;
}

// Failures are kept as well, so the connection that follows reports the same reason without a
// second scan. The lock is taken only after detection has finished.
psResult CheckCamera(GpDetectedCamera* chosen, std::string* whyNot) {
    CheckedCamera checked;
    checked.result = FindCamera(&checked.camera, &checked.strWhyNot);
    *chosen = checked.camera;
    *whyNot = checked.strWhyNot;
    Override& o = TheOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.checked = std::move(checked);
    // Read from the kept copy, as `checked` has been moved from.
    return o.checked->result;
}

psResult TakeCheckedCamera(GpDetectedCamera* chosen, std::string* whyNot) {
    std::optional<CheckedCamera> checked;
    {
        Override& o = TheOverride();
        std::lock_guard<std::mutex> lock(o.mutex);
        // Swapping with an empty optional takes and clears the outcome under one lock, so two
        // connections cannot both get it.
        checked.swap(o.checked);
    }
    if (!checked) return FindCamera(chosen, whyNot);
    *chosen = checked->camera;
    *whyNot = checked->strWhyNot;
    return checked->result;
}

void ForgetCheckedCamera() {
    Override& o = TheOverride();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.checked.reset();
}

// Passes empty names, so the override plays no part, and starts at kCanon: starting with the canon
// driver alone could stop at a tested model and leave out cameras that only the other driver
// knows.
std::vector<GpDetectedCamera> DetectCameras() {
    std::vector<GpDetectedCamera> cameras, usable;
    std::string whyNot;
    if (!MayHaveCamera() || Detect({}, {}, GpDriverSet::kCanon, &cameras, &whyNot) < GP_OK)
        return {};
    for (const GpDetectedCamera& camera : cameras)
        if (camera.bCanCapture && IsCanonModel(camera.strModel)) usable.push_back(camera);
    return usable;
}

// The port must match exactly. A camera replugged from "usb:001,004" to "usb:001,005" counts as
// gone from the old port.
bool IsStillAttached(const std::string& port) {
    if (port.rfind("usb:", 0) != 0) return true;
    std::vector<GpDetectedCamera> cameras;
    std::string whyNot;
    const int result = Detect({}, port, GpDriverSet::kCanonNative, &cameras, &whyNot);
    // Any other error says nothing about the camera, so it is taken as still there.
    if (result < GP_OK && result != GP_ERROR_MODEL_NOT_FOUND) return true;
    return !cameras.empty();
}

}  // namespace gpcam
