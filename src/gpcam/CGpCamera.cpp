/*
 * Drives one camera through libgphoto2 and turns its lists, files and storage data into C++
 * values. Init finds the driver and port, builds the Camera object and opens it; the operations on
 * files, settings and events work on that object and expect Init to have succeeded. Exit closes
 * the connection but keeps the object, so a later Init can skip the lookup. The library reports
 * errors and progress through callbacks on the context, which land in m_strDetail and m_progress.
 * Opening, closing and freeing hold GpLibraryMutex; the operations in between do not take it here.
 */
#include "gpcam/CGpCamera.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-file.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-result.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpCameraText.h"
#include "gpcam/GpDrivers.h"
#include "gpcam/GpLibraryLock.h"

namespace gpcam {

namespace {

struct FileFree {
    void operator()(CameraFile* file) const { gp_file_unref(file); }
};

// Fills abilities and info for the model and port. The port list can go back to the caller even on
// failure, and info refers to an entry of it, so the caller frees the list only after using info.
int LookUp(const std::string& model, const std::string& port, GPContext* context,
           CameraAbilities* abilities, GPPortInfo* info, GPPortInfoList** ports) {
    // Stays at this error when no list holds the model; a model found but not readable leaves the
    // library's own code instead.
    int found = GP_ERROR_MODEL_NOT_FOUND;
    int result = LookUpInGpDrivers(
        GpDriverSet::kCanonNative, GpDriverSet::kEvery, context, [&](CameraAbilitiesList* list) {
            const int index = gp_abilities_list_lookup_model(list, model.c_str());
            if (index < GP_OK) return false;
            found = gp_abilities_list_get_abilities(list, index, abilities);
            return true;
        });
    if (result < GP_OK) return result;
    if (found < GP_OK) return found;

    result = gp_port_info_list_new(ports);
    if (result < GP_OK) return result;
    result = gp_port_info_list_load(*ports);
    int index = result < GP_OK ? result : gp_port_info_list_lookup_path(*ports, port.c_str());
    if (index < GP_OK) return GP_ERROR_UNKNOWN_PORT;
    return gp_port_info_list_get_info(*ports, index, info);
}

}  // namespace

CGpCamera::CGpCamera(std::string model, std::string port)
    : m_strModel(std::move(model)), m_strPort(std::move(port)), m_pContext(gp_context_new()) {
    gp_context_set_error_func(m_pContext, OnError, this);
    gp_context_set_progress_funcs(m_pContext, OnProgressStart, OnProgressUpdate, OnProgressStop,
                                  this);
}

CGpCamera::~CGpCamera() {
    // Exit takes and releases GpLibraryMutex itself, and one thread cannot lock a std::mutex
    // twice, so the lock below comes after it. The context goes last because closing still uses
    // it.
    Exit();
    if (m_pCamera != nullptr) {
        std::lock_guard<std::mutex> lock(GpLibraryMutex());
        gp_camera_free(m_pCamera);
    }
    gp_context_unref(m_pContext);
}

int CGpCamera::Init() {
    if (m_bOpen) return GP_OK;
    std::lock_guard<std::mutex> lock(GpLibraryMutex());
    if (m_pCamera == nullptr) {
        GPPortInfoList* ports = nullptr;
        GPPortInfo info;
        int result = LookUp(m_strModel, m_strPort, m_pContext, &m_abilities, &info, &ports);
        if (result >= GP_OK) result = gp_camera_new(&m_pCamera);
        if (result >= GP_OK) result = gp_camera_set_abilities(m_pCamera, m_abilities);
        if (result >= GP_OK) result = gp_camera_set_port_info(m_pCamera, info);
        // Freed on success and failure alike, but not before gp_camera_set_port_info has read
        // info.
        if (ports != nullptr) gp_port_info_list_free(ports);
        // Dropping a half-built camera makes the next Init start from the lookup again. A failure
        // of gp_camera_init further down keeps the object, so a retry only opens it.
        if (result < GP_OK) {
            if (m_pCamera != nullptr) gp_camera_free(m_pCamera);
            m_pCamera = nullptr;
            return result;
        }
    }
    int result = gp_camera_init(m_pCamera, m_pContext);
    m_bOpen = result >= GP_OK;
    return result;
}

int CGpCamera::Exit() {
    if (!m_bOpen) return GP_OK;
    // Cleared before the call, so a close that fails is not tried again by the destructor.
    m_bOpen = false;
    std::lock_guard<std::mutex> lock(GpLibraryMutex());
    return gp_camera_exit(m_pCamera, m_pContext);
}

int CGpCamera::GetConfig(GpWidgetTree* tree) {
    CameraWidget* root = nullptr;
    int result = gp_camera_get_config(m_pCamera, &root, m_pContext);
    // On success the tree takes over the root widget; on failure it keeps what it held.
    if (result >= GP_OK) tree->reset(root);
    return result;
}

int CGpCamera::SetConfig(CameraWidget* root) {
    return gp_camera_set_config(m_pCamera, root, m_pContext);
}

int CGpCamera::Capture(CameraFilePath* path) {
    return gp_camera_capture(m_pCamera, GP_CAPTURE_IMAGE, path, m_pContext);
}

int CGpCamera::GetFile(const std::string& folder, const std::string& name, CameraFileType type,
                       std::vector<uint8_t>* bytes, const std::function<void(int)>& progress) {
    CameraFile* raw = nullptr;
    int result = gp_file_new(&raw);
    if (result < GP_OK) return result;
    std::unique_ptr<CameraFile, FileFree> file(raw);
    m_progress = progress;
    result =
        gp_camera_file_get(m_pCamera, folder.c_str(), name.c_str(), type, file.get(), m_pContext);
    // The callback is set only for the length of the download: progress of a later operation must
    // not reach one whose captured data may be gone.
    m_progress = nullptr;
    if (result < GP_OK) return result;
    const char* data = nullptr;
    unsigned long size = 0;
    result = gp_file_get_data_and_size(file.get(), &data, &size);
    if (result < GP_OK) return result;
    // Checked before the copy, so an oversized file is not allocated a second time. The library
    // call succeeded, so the detail text is made by hand.
    if (size > MaxBytesOf(type)) {
        m_strDetail = "the camera library offered " + std::to_string(size) + " bytes for " +
                      ShownText(name) + ", more than " + std::to_string(MaxBytesOf(type)) +
                      " bytes";
        return GP_ERROR_CORRUPTED_DATA;
    }
    // An empty file passes and gives empty bytes. The data belongs to `file`, hence the copy
    // before that is released.
    if (size > 0 && data == nullptr) return GP_ERROR_CORRUPTED_DATA;
    bytes->assign(reinterpret_cast<const uint8_t*>(data),
                  reinterpret_cast<const uint8_t*>(data) + size);
    return GP_OK;
}

int CGpCamera::DeleteFile(const std::string& folder, const std::string& name) {
    return gp_camera_file_delete(m_pCamera, folder.c_str(), name.c_str(), m_pContext);
}

namespace {

struct ListFree {
    void operator()(CameraList* list) const { gp_list_free(list); }
};

// The names a listing holds, each read no further than the library ends it.
std::vector<std::string> NamesOf(CameraList* list) {
    std::vector<std::string> names;
    const int count = gp_list_count(list);
    // A negative count, which is an error code, gives no names.
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (gp_list_get_name(list, i, &name) >= GP_OK && name != nullptr && *name != '\0')
            names.emplace_back(name);
    }
    return names;
}

}  // namespace

int CGpCamera::ListFolder(const std::string& folder, std::vector<std::string>* folders,
                          std::vector<std::string>* files) {
    CameraList* raw = nullptr;
    int result = gp_list_new(&raw);
    if (result < GP_OK) return result;
    std::unique_ptr<CameraList, ListFree> list(raw);
    result = gp_camera_folder_list_folders(m_pCamera, folder.c_str(), list.get(), m_pContext);
    if (result < GP_OK) return result;
    *folders = NamesOf(list.get());
    // The list is used again for the files; the folder names are already copied out as strings.
    gp_list_reset(list.get());
    result = gp_camera_folder_list_files(m_pCamera, folder.c_str(), list.get(), m_pContext);
    if (result < GP_OK) return result;
    *files = NamesOf(list.get());
    return GP_OK;
}

int CGpCamera::FileInfo(const std::string& folder, const std::string& name, uint64_t* size,
                        int64_t* time) {
    CameraFileInfo info{};
    const int result =
        gp_camera_file_get_info(m_pCamera, folder.c_str(), name.c_str(), &info, m_pContext);
    if (result < GP_OK) return result;
    *size = (info.file.fields & GP_FILE_INFO_SIZE) ? info.file.size : 0;
    *time = (info.file.fields & GP_FILE_INFO_MTIME) ? int64_t(info.file.mtime) : -1;
    return GP_OK;
}

// Unlike FileInfo, which gives 0 for an unknown size, this tells an empty file from an unknown
// one.
std::optional<uint64_t> CGpCamera::ListedSize(const std::string& folder, const std::string& name) {
    CameraFileInfo info{};
    const int result =
        gp_camera_file_get_info(m_pCamera, folder.c_str(), name.c_str(), &info, m_pContext);
    if (result < GP_OK || (info.file.fields & GP_FILE_INFO_SIZE) == 0) return std::nullopt;
    return uint64_t(info.file.size);
}

long CGpCamera::CardKilobytes() {
    CameraStorageInformation* storages = nullptr;
    int count = 0;
    int result = gp_camera_get_storageinfo(m_pCamera, &storages, &count, m_pContext);
    long capacity = -1;
    // The bits in fields say which values the driver filled in; without the bit the answer stays
    // -1.
    if (result >= GP_OK && count > 0 && (storages[0].fields & GP_STORAGEINFO_MAXCAPACITY))
        capacity = long(storages[0].capacitykbytes);
    std::free(storages);
    return capacity;
}

long CGpCamera::FreeKilobytes() {
    CameraStorageInformation* storages = nullptr;
    int count = 0;
    int result = gp_camera_get_storageinfo(m_pCamera, &storages, &count, m_pContext);
    long free = -1;
    if (result >= GP_OK && count > 0 && (storages[0].fields & GP_STORAGEINFO_FREESPACEKBYTES))
        free = long(storages[0].freekbytes);
    std::free(storages);
    return free;
}

int CGpCamera::PollEvent(int timeoutMs) {
    CameraEventType type = GP_EVENT_UNKNOWN;
    void* data = nullptr;
    // A wait that runs out arrives as an event type with a good result, so type need not be looked
    // at.
    int result = gp_camera_wait_for_event(m_pCamera, timeoutMs, &type, &data, m_pContext);
    // Every event's data but CAPTURE_COMPLETE's and TIMEOUT's is the
    // caller's to free (a text or a CameraFilePath).
    std::free(data);
    return result;
}

std::string CGpCamera::TakeDetail() {
    std::string detail;
    // Swapping empties the member, so one failure's text is not shown again for the next.
    detail.swap(m_strDetail);
    return detail;
}

void CGpCamera::OnError(GPContext*, const char* text, void* data) {
    auto* self = static_cast<CGpCamera*>(data);
    if (text != nullptr) self->m_strDetail = text;
}

// One target is remembered and the id is a fixed 1, so a task started inside another replaces its
// target.
unsigned int CGpCamera::OnProgressStart(GPContext*, float target, const char*, void* data) {
    auto* self = static_cast<CGpCamera*>(data);
    self->m_progressTarget = target;
    if (self->m_progress) self->m_progress(0);
    return 1;
}

void CGpCamera::OnProgressUpdate(GPContext*, unsigned int, float current, void* data) {
    auto* self = static_cast<CGpCamera*>(data);
    if (!self->m_progress || self->m_progressTarget <= 0) return;
    // With a target of 2000, a current of 500 reports 25, and 2100 is held at 100.
    float share = std::clamp(current / self->m_progressTarget, 0.0f, 1.0f);
    self->m_progress(int(std::lround(share * 100.0f)));
}

void CGpCamera::OnProgressStop(GPContext*, unsigned int, void* data) {
    auto* self = static_cast<CGpCamera*>(data);
    if (self->m_progress) self->m_progress(100);
}

}  // namespace gpcam
