/*
 * Decides whether pictures could be saved under a base folder and words the refusal if not.
 * CheckImageFolder maps the path to the host and back, finds the nearest part of it that exists,
 * then tests that part for being a folder and for being writable. The first test that fails
 * supplies the reason, which ImageFolderRefusal puts below the folder's path.
 */
#include "storage/CheckImageFolder.h"

#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "storage/NearestExistingFolder.h"

namespace {

// Why the host has no path for `folder`, from the last error of the lookup.
std::string UnmappedReason(const std::string& folder) {
    // Reads the last error left by ToHostPath, so no other platform call may come between that
    // lookup and this one.
    switch (platform::GetLastError()) {
        case platform::kErrorInvalidDrive:
            return "Its drive " + folder.substr(0, 2) +
                   " is not linked to any folder (drives other than C: and Z: are links in "
                   "~/.config/ShotLinker/dosdevices).";
        case platform::kErrorBadNetPath:
            return "A network path cannot be used; give a folder of this computer.";
        default:
            return "A folder name cannot hold : < > \" | ? * or control characters.";
    }
}

}  // namespace

std::string ImageFolderRefusal(const std::string& folder, const std::string& reason) {
    return "Images cannot be saved in this folder:\n" + platform::ToUserPath(folder) + "\n" +
           reason;
}

std::string CheckImageFolder(const std::string& baseDirectory) {
    if (baseDirectory.find_first_not_of(" \t") == std::string::npos)
        return "Please enter the folder in which to save images.";
    const std::string given = WithoutFinalSeparators(baseDirectory);
    const std::string host = platform::ToHostPath(given);
    if (host.empty()) return ImageFolderRefusal(given, UnmappedReason(given));
    // The same folder with its drive, and "." and ".." resolved, to walk up.
    const std::string folder = platform::FromHostPath(host);

    const std::string existing = NearestExistingFolder(folder);
    if (existing.empty()) return ImageFolderRefusal(folder, "Its drive cannot be reached.");
    if (!platform::IsDirectory(existing)) {
        if (existing == folder) return ImageFolderRefusal(folder, "It is a file, not a folder.");
        // Here a parent is in the way: for C:\a\b where C:\a is a file, the text names C:\a as the
        // obstacle and C:\a\b as the folder refused.
        return ImageFolderRefusal(folder, "It cannot be made: " + platform::ToUserPath(existing) +
                                              " is a file, not a folder.");
    }
    // For a folder not made yet, this asks about the parent in which the first missing level would
    // be created.
    if (!platform::CanCreateIn(existing)) {
        if (existing == folder)
            return ImageFolderRefusal(folder,
                                      "You cannot write to it (it is read-only, or you have no "
                                      "permission).");
        return ImageFolderRefusal(folder, "It cannot be made: you cannot write to " +
                                              platform::ToUserPath(existing) +
                                              " (it is read-only, or you have no permission).");
    }
    return "";
}
