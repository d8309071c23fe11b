/*
 * Fills libgphoto2's model list from as few camera drivers as will answer a question.
 * LookUpInGpDrivers goes from the smallest driver set to the largest and asks its callback after
 * each; Load does the loading and turns to libgphoto2's full load when none of the chosen drivers
 * can be used.
 */
#include "gpcam/GpDrivers.h"

#include <dlfcn.h>
#include <gphoto2/gphoto2-library.h>
#include <gphoto2/gphoto2-result.h>
#include <stdlib.h>

#include <cstring>
#include <initializer_list>
#include <memory>

namespace gpcam {

namespace {

#ifndef SHOTLINKER_GP_DRIVER_DIR
#define SHOTLINKER_GP_DRIVER_DIR ""
#endif

struct AbilitiesFree {
    void operator()(CameraAbilitiesList* list) const { gp_abilities_list_free(list); }
};
struct LibraryClose {
    void operator()(void* handle) const { dlclose(handle); }
};

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

// Adds the models of the driver `base` (its path without ".so") to `list`
// as gp_abilities_list_load_dir does: each model carries the driver's id and
// that path, from which libgphoto2 opens the driver again when the camera is
// initialised. False when the driver is missing or is no camera driver.
bool AddDriver(CameraAbilitiesList* list, const std::string& base) {
    // RTLD_NOW makes a driver with unresolved symbols fail here and not in a later call.
    // RTLD_LOCAL keeps the drivers' equally named entry points apart. The driver is closed on
    // return, which is fine because the entries are copied.
    std::unique_ptr<void, LibraryClose> handle(
        dlopen((base + ".so").c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) return false;
    auto id = reinterpret_cast<CameraLibraryIdFunc>(dlsym(handle.get(), "camera_id"));
    auto abilities =
        reinterpret_cast<CameraLibraryAbilitiesFunc>(dlsym(handle.get(), "camera_abilities"));
    CameraText text{};
    if (id == nullptr || abilities == nullptr || id(&text) < GP_OK) return false;
    text.text[sizeof text.text - 1] = '\0';

    // The driver fills a list of its own first, so each entry can get its id and path before it
    // joins `list`.
    CameraAbilitiesList* raw = nullptr;
    if (gp_abilities_list_new(&raw) < GP_OK) return false;
    std::unique_ptr<CameraAbilitiesList, AbilitiesFree> own(raw);
    if (abilities(own.get()) < GP_OK) return false;
    const int count = gp_abilities_list_count(own.get());
    for (int i = 0; i < count; ++i) {
        CameraAbilities model;
        if (gp_abilities_list_get_abilities(own.get(), i, &model) < GP_OK) continue;
        CopyField(model.id, text.text);
        CopyField(model.library, base);
        if (gp_abilities_list_append(list, model) < GP_OK) return false;
    }
    return true;
}

// LoadGpDrivers, telling which set it loaded in the end.
int Load(CameraAbilitiesList* list, GpDriverSet set, GPContext* context, GpDriverSet* loaded) {
    const std::string folder = GpDriverFolder();
    if (set != GpDriverSet::kEvery && !folder.empty()) {
        bool any = AddDriver(list, folder + "/canon");
        // AddDriver stands before `|| any` on purpose: the other way round, a loaded canon driver
        // would keep ptp2 from being loaded.
        if (set == GpDriverSet::kCanon) any = AddDriver(list, folder + "/ptp2") || any;
        *loaded = set;
        if (any) return GP_OK;
        // A driver that failed midway may have added models already, and the full load would list
        // them again.
        gp_abilities_list_reset(list);
    }
    *loaded = GpDriverSet::kEvery;
    return gp_abilities_list_load(list, context);
}

}  // namespace

std::string GpDriverFolder() {
    const char* folder = getenv("CAMLIBS");
    return folder != nullptr ? folder : SHOTLINKER_GP_DRIVER_DIR;
}

int LoadGpDrivers(CameraAbilitiesList* list, GpDriverSet set, GPContext* context) {
    GpDriverSet loaded;
    return Load(list, set, context, &loaded);
}

// GP_OK means only that drivers loaded, so the caller learns the answer through what its callback
// stores. The list is freed after each round; the callback must not keep it.
int LookUpInGpDrivers(GpDriverSet first, GpDriverSet last, GPContext* context,
                      const std::function<bool(CameraAbilitiesList*)>& answered) {
    int result = GP_OK;
    for (GpDriverSet set : {GpDriverSet::kCanonNative, GpDriverSet::kCanon, GpDriverSet::kEvery}) {
        // Relies on the enumerators being ordered from the smallest set to the largest.
        if (set < first || set > last) continue;
        CameraAbilitiesList* raw = nullptr;
        result = gp_abilities_list_new(&raw);
        if (result < GP_OK) return result;
        std::unique_ptr<CameraAbilitiesList, AbilitiesFree> list(raw);
        GpDriverSet loaded;
        result = Load(list.get(), set, context, &loaded);
        // The callback does not run after a failed load. If Load fell back to every driver, a
        // larger set has nothing to add, so the search ends even unanswered.
        if (result < GP_OK || answered(list.get()) || loaded == GpDriverSet::kEvery) return result;
    }
    return result;
}

}  // namespace gpcam
