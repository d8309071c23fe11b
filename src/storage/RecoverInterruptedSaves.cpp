/*
 * Goes through the temporaries in one folder and hands those whose writer has ended to
 * KeepPartialPicture, which keeps or removes them.
 */
#include "storage/RecoverInterruptedSaves.h"

#include "platform/FileSystem.h"
#include "storage/LandPictureFile.h"
#include "storage/PictureFileNames.h"

namespace {

// The stem and extension of a picture name: "IMG_0042.jpg" gives
// "IMG_0042." and "jpg".
void SplitPictureName(const std::string& name, std::string* stem, std::string* extension) {
    // Splits at the first dot, so "IMG_0042.a.jpg" gives "IMG_0042." and "a.jpg". A name without a
    // dot gets one, since a stem ends with its dot.
    const size_t dot = name.find('.');
    *stem = dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
    *extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

int RecoverInterruptedSaves(const std::string& folder) {
    int recovered = 0;
    for (const std::string& entry : platform::ListMatching(folder, "IMG_*")) {
        const long owner = TemporaryOwner(entry);
        // Owner 0 marks an entry that is no temporary, such as a finished picture, and must be
        // passed over first. A running owner may still be writing its file.
        if (owner == 0 || owner == platform::CurrentProcessId() ||
            platform::ProcessIsRunning(owner))
            continue;
        std::string stem;
        std::string extension;
        SplitPictureName(PictureNameOf(entry), &stem, &extension);
        KeepPartialPicture(folder + entry, folder + stem, extension);
        // Counts the attempt, also when KeepPartialPicture returns "" after removing an empty
        // file.
        ++recovered;
    }
    return recovered;
}
