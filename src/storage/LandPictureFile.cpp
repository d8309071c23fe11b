#include "storage/LandPictureFile.h"

#include "platform/FileSystem.h"
#include "storage/GetNextImageName.h"
#include "storage/PictureFileNames.h"

namespace {

// Every failed attempt means a new entry took the number, so the folder's
// next free number moves on; the bound only stops a folder that fills
// faster than this program can look.
constexpr int kMaxAttempts = 1000;

}  // namespace

std::string LandPictureFile(const std::string& temporary, const std::string& stem,
                            const std::string& extension) {
    std::string target = stem;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = target + extension;
        if (platform::MoveFileNoReplace(temporary, name)) return name;
        if (platform::GetLastError() != platform::kErrorAlreadyExists) return "";
        target = NextImageStem(FolderOf(stem));
    }
    platform::SetLastError(platform::kErrorAlreadyExists);
    return "";
}

std::string KeepPartialPicture(const std::string& temporary, const std::string& stem,
                               const std::string& extension) {
    const long long size = platform::RegularFileSize(temporary);
    if (size <= 0) {
        platform::DeleteFile(temporary);
        return "";
    }
    // Beside a picture of the same name (another program's, which took the
    // number meanwhile) the bytes would pass for part of it: they move on.
    const std::string target =
        platform::PathExists(stem + extension) ? NextImageStem(FolderOf(stem)) : stem;
    const std::string kept = LandPictureFile(temporary, target, PartialPictureName(extension));
    if (!kept.empty()) platform::SyncFolder(FolderOf(kept));
    return kept;
}
