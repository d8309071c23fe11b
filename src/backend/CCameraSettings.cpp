#include "backend/CCameraSettings.h"

#include <cstdint>

#include "backend/CameraBackend.h"
#include "platform/Registry.h"

namespace {

constexpr const char* kKeepGoing = "KeepGoing";
constexpr const char* kKeepGoingMinutes = "KeepGoingMinutes";

// The settings key, closed when it goes.
class CSettingsKey {
public:
    explicit CSettingsKey(bool write) {
        using namespace platform;
        const long result =
            write ? RegCreateKeyEx(HKEY_CURRENT_USER, kCameraBackendKeyPath, KEY_SET_VALUE, &m_hKey)
                  : RegOpenKeyEx(HKEY_CURRENT_USER, kCameraBackendKeyPath, 0, KEY_QUERY_VALUE,
                                 &m_hKey);
        if (result != ERROR_SUCCESS) m_hKey = nullptr;
    }
    ~CSettingsKey() {
        if (m_hKey) platform::RegCloseKey(m_hKey);
    }
    CSettingsKey(const CSettingsKey&) = delete;
    CSettingsKey& operator=(const CSettingsKey&) = delete;

    bool ReadNumber(const char* name, uint32_t* value) const {
        uint32_t type = platform::REG_NONE;
        uint32_t data = 0;
        uint32_t size = sizeof data;
        if (!m_hKey ||
            platform::RegQueryValueEx(m_hKey, name, &type, &data, &size) !=
                platform::ERROR_SUCCESS ||
            type != platform::REG_DWORD || size != sizeof data)
            return false;
        *value = data;
        return true;
    }
    bool WriteNumber(const char* name, uint32_t value) const {
        return m_hKey && platform::RegSetValueEx(m_hKey, name, platform::REG_DWORD, &value,
                                                 sizeof value) == platform::ERROR_SUCCESS;
    }

private:
    platform::HKEY m_hKey = nullptr;
};

}  // namespace

CCameraSettings LoadCameraSettings() {
    CCameraSettings settings;
    settings.strBackend = ReadCameraBackendSetting();
    const CSettingsKey key(false);
    uint32_t number = 0;
    if (key.ReadNumber(kKeepGoing, &number)) settings.bKeepGoing = number != 0;
    if (key.ReadNumber(kKeepGoingMinutes, &number) && number >= 1 &&
        number <= uint32_t(kMaxKeepGoingMinutes))
        settings.nKeepGoingMinutes = int(number);
    return settings;
}

bool SaveCameraSettings(const CCameraSettings& settings) {
    if (!WriteCameraBackendSetting(settings.strBackend)) return false;
    const CSettingsKey key(true);
    return key.WriteNumber(kKeepGoing, settings.bKeepGoing ? 1 : 0) &&
           key.WriteNumber(kKeepGoingMinutes, uint32_t(settings.nKeepGoingMinutes));
}
