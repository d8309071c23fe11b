#include "backend/CCameraSettings.h"

#include <cstdint>

#include "backend/CameraBackend.h"
#include "platform/CRegKey.h"

namespace {

constexpr const char* kKeepGoing = "KeepGoing";
constexpr const char* kKeepGoingMinutes = "KeepGoingMinutes";

}  // namespace

CCameraSettings LoadCameraSettings() {
    CCameraSettings settings;
    settings.strBackend = ReadCameraBackendSetting();
    platform::CRegKey key;
    if (key.Open(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath, platform::KEY_QUERY_VALUE) !=
        platform::ERROR_SUCCESS)
        return settings;
    if (const auto keepGoing = key.ReadDword(kKeepGoing)) settings.bKeepGoing = *keepGoing != 0;
    const auto minutes = key.ReadDword(kKeepGoingMinutes);
    if (minutes && *minutes >= 1 && *minutes <= uint32_t(kMaxKeepGoingMinutes))
        settings.nKeepGoingMinutes = int(*minutes);
    return settings;
}

bool SaveCameraSettings(const CCameraSettings& settings) {
    if (!WriteCameraBackendSetting(settings.strBackend)) return false;
    platform::CRegKey key;
    return key.Create(platform::HKEY_CURRENT_USER, kCameraBackendKeyPath,
                      platform::KEY_SET_VALUE) == platform::ERROR_SUCCESS &&
           key.WriteDword(kKeepGoing, settings.bKeepGoing ? 1 : 0) &&
           key.WriteDword(kKeepGoingMinutes, uint32_t(settings.nKeepGoingMinutes));
}
