// Which of libgphoto2's camera drivers a lookup loads. Loading every driver
// (about sixty libraries, most of a 10 MB list of models) takes tens of
// milliseconds on each lookup, and this program releases Canon cameras
// only, which two drivers serve: "canon" speaks the protocol of the
// PowerShot G1, G2 and Pro90 IS (and Canon's other cameras of their time),
// "ptp2" the later ones. Lookups start with the fewest drivers that can
// answer and load more only when those did not.
#pragma once

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-context.h>

#include <functional>
#include <string>

namespace gpcam {

enum class GpDriverSet {
    kCanonNative,  // the canon driver alone
    kCanon,        // canon and ptp2: every Canon camera libgphoto2 knows
    kEvery,        // every driver in the folder, as gp_abilities_list_load
};

// The folder of the camera drivers: CAMLIBS when set, as libgphoto2 reads
// it, otherwise where the libgphoto2 this program was built with keeps them.
std::string GpDriverFolder();

// Loads the models of `set` into `list`. A set whose drivers the folder does
// not hold (a libgphoto2 installed elsewhere, a folder of other drivers)
// loads every driver instead, so a lookup never misses a camera because a
// driver is named differently. Returns a gphoto2 result. The caller holds
// GpLibraryMutex.
int LoadGpDrivers(CameraAbilitiesList* list, GpDriverSet set, GPContext* context);

// Loads set after set (kCanonNative, kCanon, kEvery, from `first` to
// `last`) into a fresh list each time and hands it to `answered`, until it
// returns true or `last` was loaded. Returns the last load's result; a
// failed load ends the search.
int LookUpInGpDrivers(GpDriverSet first, GpDriverSet last, GPContext* context,
                      const std::function<bool(CameraAbilitiesList*)>& answered);

}  // namespace gpcam
