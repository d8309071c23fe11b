// The still-image service: lets the desktop offer ShotLinker when a camera
// is attached. A registration is a freedesktop desktop entry in the user's
// applications folder ($XDG_DATA_HOME/applications, else
// ~/.local/share/applications) that handles x-content/image-dcf, the
// content type desktops give a mounted camera card; unregistering removes
// it.
//
// Result codes are those of the service it stands in for: 0 for success,
// otherwise a negative HRESULT: HResultFromWin32 of a Win32 error code
// (ERROR_FILE_NOT_FOUND when the name is not registered, ERROR_ACCESS_DENIED
// for a folder the user may not write, ERROR_DISK_FULL, ...) or
// kStiInvalidArgument for a name or command line that a desktop entry cannot
// hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// 0x80070000 | code as a signed 32-bit value, 0 for 0.
long HResultFromWin32(uint32_t win32Error);
// E_INVALIDARG.
constexpr long kStiInvalidArgument = -2147024809;  // 0x80070057

class IStillImage {
public:
    virtual ~IStillImage() = default;
    // Registers (or updates) `commandLine` to be started under `name` when a
    // camera is attached. `commandLine` is one program path; it runs with no
    // arguments.
    virtual long RegisterLaunchApplication(const std::string& name,
                                           const std::string& commandLine) = 0;
    virtual long UnregisterLaunchApplication(const std::string& name) = 0;
};

// Obtains the service: 0 with `*service` set, or an error code when the
// user's applications folder cannot be found or made.
long StiCreateInstance(std::unique_ptr<IStillImage>* service);

// The folder registrations are written to (it may not exist yet), or "" when
// neither XDG_DATA_HOME nor a home folder gives one.
std::string LaunchApplicationFolder();
// The desktop-entry file name a registration name gets, "" for a name
// without a letter or digit.
std::string LaunchApplicationFileName(const std::string& name);
// The Exec value that starts `path` as a single argument, quoted and escaped
// by the desktop-entry rules so nothing in it can add arguments or field
// codes. False for a path a desktop entry cannot hold (control characters,
// text that is not UTF-8, empty).
bool DesktopExecForPath(const std::string& path, std::string* exec);

}  // namespace platform
