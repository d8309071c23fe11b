/*
 * Makes the folders a picture's path needs, from the drive downwards, so that each parent is in
 * place before its child. The first failure ends the walk with a text for the user, and folders
 * made before it stay.
 */
#include "storage/CreateImageFolders.h"

#include "platform/FileSystem.h"
#include "platform/UserPath.h"

namespace {

constexpr size_t kBareDriveLength = 2;  // "C:"

std::string InvalidDirectoryText(const std::string& prefix) {
    return "Invalid directory for images:\n" + platform::ToUserPath(prefix);
}

std::string CreateFailedText(const std::string& prefix) {
    return "Error creating directory for images:\n" + platform::ToUserPath(prefix) +
           "\nPlease check that drive is not read-only.";
}

// "" when `prefix` is a folder now, else the error text.
std::string EnsureFolder(const std::string& prefix) {
    // Something already there is accepted if it is a folder, while a file of that name is refused.
    if (platform::PathExists(prefix)) {
        if (!platform::IsDirectory(prefix)) return InvalidDirectoryText(prefix);
        return "";
    }
    if (!platform::CreateDirectoryOne(prefix)) return CreateFailedText(prefix);
    return "";
}

}  // namespace

std::string CreateImageFolders(const std::string& stem) {
    size_t searchFrom = 0;
    for (;;) {
        const size_t backslash = stem.find('\\', searchFrom);
        if (backslash == std::string::npos || backslash == 0) return "";
        // Moved on before the skip below, or a bare drive would be found again forever.
        // C:\Pics\2001\IMG_0001 gives "C:", skipped, then C:\Pics and C:\Pics\2001.
        searchFrom = backslash + 1;
        const std::string prefix = stem.substr(0, backslash);
        if (prefix.size() <= kBareDriveLength) continue;
        const std::string error = EnsureFolder(prefix);
        if (!error.empty()) return error;
    }
}
