#include "storage/CheckFolderTakesFile.h"

#include <cstdint>

#include "platform/FileSystem.h"
#include "storage/CheckImageFolder.h"

namespace {

std::string ReasonOf(uint32_t error) {
    switch (error) {
        case platform::kErrorDiskFull:
            return "The disk is full.";
        case platform::kErrorWriteProtect:
            return "The drive is read-only.";
        case platform::kErrorAccessDenied:
            return "Access is denied.";
        default:
            return "Error " + std::to_string(error) + ".";
    }
}

// One byte written and read back by the file system: a full disk refuses
// the byte even where it still allows an empty file.
bool ProbeTakesByte(const std::string& probe) {
    const int fd = platform::FileOpen(
        probe, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenCreateNew);
    if (fd < 0) return false;
    const uint8_t byte = 0;
    const bool written = platform::FileWrite(fd, &byte, 1) == 1;
    const uint32_t error = platform::GetLastError();
    platform::FileClose(fd);
    platform::DeleteFile(probe);
    platform::SetLastError(error);
    return written;
}

}  // namespace

std::string CheckFolderTakesFile(const std::string& folder) {
    const std::string probe =
        folder + ".shotlinker-probe-" + std::to_string(platform::CurrentProcessId());
    platform::DeleteFile(probe);  // left by a killed run that had this process id
    if (ProbeTakesByte(probe)) return "";
    const uint32_t error = platform::GetLastError();
    std::string shown = folder;
    if (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
    return ImageFolderRefusal(shown, ReasonOf(error));
}
