/*
 * Backs the setup table that a program calls to find a camera, create and delete driver objects,
 * and list the known models. A connection starts at GetDevicePort, which takes the checked camera
 * and registers its model and port in the shared port table; LoadDriver then makes the driver
 * object. The model list goes straight into the caller's stream, one record per write. Failures
 * come back as result codes, and GetDevicePort also leaves a text for the last error.
 */
#include "gpcam/GpSetupApi.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-result.h>

#include <cstring>
#include <set>

#include "gpcam/CGpCLocale.h"
#include "gpcam/CGpDriver.h"
#include "gpcam/CGpPortTable.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpDrivers.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpLibraryLock.h"
#include "gpcam/GpModels.h"
#include "gpcam/GpResult.h"

namespace gpcam {

namespace {

psResult GetDevicePort(uint16_t portKind, uint32_t, psWindowHandle* owner, psPortDescrip* port,
                       uint16_t, uint32_t) {
    if (port == nullptr) return kInvalidParameter;
    // libgphoto2 reaches these cameras over USB only.
    if (portKind != psPortKind::kUsb) return kCameraNotFound;
    // Detection gives its own result code and reason; both are passed on unchanged.
    GpDetectedCamera camera;
    std::string whyNot;
    psResult result = TakeCheckedCamera(&camera, &whyNot);
    if (result != 0) {
        SetLastErrorText(whyNot);
        return result;
    }
    if (!CGpPortTable::Instance().Register(camera.strModel, camera.strPort, owner, port)) {
        SetLastErrorText("The camera's port name is too long: " + camera.strPort);
        return kInvalidLength;
    }
    return 0;
}

// The driver lives on the heap and the caller holds only its base pointer, so it exists until that
// pointer goes to UnloadDriver.
psResult LoadDriver(uint32_t, pslBASE_API** ppDriver, uint32_t) {
    if (ppDriver == nullptr) return kInvalidParameter;
    *ppDriver = (new CGpDriver)->Base();
    return 0;
}

psResult UnloadDriver(uint32_t, pslBASE_API* pDriver, uint32_t) {
    CGpDriver* driver = CGpDriver::FromBase(pDriver);
    // Nothing is deleted unless the pointer maps back to a driver.
    if (driver == nullptr) return kInvalidHandle;
    delete driver;
    return 0;
}

psModelDescripEx2 ModelRecord(const std::string& name, uint16_t width, uint16_t height) {
    psModelDescripEx2 record{};
    record.dwModelId = ModelIdFor(name);
    // The record starts zeroed and the last byte is left alone, so even a cut name ends in a zero.
    std::strncpy(record.szModelName, name.c_str(), sizeof record.szModelName - 1);
    record.dwCapabilities = psCapability::kRemoteRelease;
    record.nMaxWidth = width;
    record.nMaxHeight = height;
    return record;
}

// The Canon cameras libgphoto2 can release remotely, by name, in its order.
std::vector<std::string> ReleasableCanonModels() {
    std::vector<std::string> names;
    CGpCLocale cLocale;
    std::lock_guard<std::mutex> lock(GpLibraryMutex());
    GPContext* context = gp_context_new();
    CameraAbilitiesList* list = nullptr;
    // If either step fails the result is an empty list, and the clean-up below still runs.
    if (gp_abilities_list_new(&list) >= GP_OK &&
        LoadGpDrivers(list, GpDriverSet::kCanon, context) >= GP_OK) {
        int count = gp_abilities_list_count(list);
        // A negative count, which is libgphoto2's error code, simply gives no passes.
        for (int i = 0; i < count; ++i) {
            CameraAbilities a;
            if (gp_abilities_list_get_abilities(list, i, &a) < GP_OK) continue;
            // The maker is tested on the full name and removed only for the stored one.
            if (IsCanonModel(a.model) && (a.operations & GP_OPERATION_CAPTURE_IMAGE) != 0)
                names.push_back(ModelWithoutMaker(a.model));
        }
    }
    if (list != nullptr) gp_abilities_list_free(list);
    gp_context_unref(context);
    return names;
}

psResult WriteModel(pslStream* stream, const psModelDescripEx2& record) {
    uint32_t size = sizeof record;
    psResult result = 0;
    stream->Write(stream, &record, &size, &result);
    return result;
}

// Known models go first because they carry picture sizes; the library's others follow with 0 x 0.
// The first failed write ends the listing.
psResult GetInstalledCameraModelsEx2(pslStream* stream) {
    if (stream == nullptr || stream->Write == nullptr) return kInvalidParameter;
    std::set<std::string> written;
    for (const GpKnownModel& model : KnownModels()) {
        psResult result =
            WriteModel(stream, ModelRecord(model.pszName, model.nWidth, model.nHeight));
        if (result != 0) return result;
        written.insert(model.pszName);
    }
    for (const std::string& name : ReleasableCanonModels()) {
        // A name that would lose its end in the record is left out, not cut.
        if (name.size() >= sizeof psModelDescripEx2{}.szModelName) continue;
        // The insert fails for a name already sent, so each name is written once.
        if (!written.insert(name).second) continue;
        psResult result = WriteModel(stream, ModelRecord(name, 0, 0));
        if (result != 0) return result;
    }
    return 0;
}

psResult SetLastModel(uint32_t) {
    return 0;
}

const psSetupApi kSetupApi = {
    .pszName = "libgphoto2",
    .GetDevicePort = GetDevicePort,
    .LoadDriver = LoadDriver,
    .UnloadDriver = UnloadDriver,
    .GetInstalledCameraModelsEx2 = GetInstalledCameraModelsEx2,
    .SetLastModel = SetLastModel,
};

}  // namespace

const psSetupApi* SetupApi() {
    return &kSetupApi;
}

bool IsSupportedCameraAttached(std::string* model) {
    GpDetectedCamera camera;
    std::string whyNot;
    if (CheckCamera(&camera, &whyNot) != 0) return false;
    if (model != nullptr) *model = ModelWithoutMaker(camera.strModel);
    return true;
}

}  // namespace gpcam
