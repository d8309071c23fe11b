#include "settings/CSettingsStore.h"

#include <cstring>
#include <iterator>

namespace {

// One stored value: its name and the member it feeds, number or text.
struct StoredField {
    const char* pszName;
    int32_t CStoredSettings::*pNumber;
    std::string CStoredSettings::*pText;
};

using S = CStoredSettings;
// In the order they are read and written.
constexpr StoredField kFields[] = {
    {"ShutterSpeed", &S::nShutterSpeed, nullptr},
    {"Aperture", &S::nAperture, nullptr},
    {"Zoom", &S::nZoom, nullptr},
    {"ISO", &S::nIso, nullptr},
    {"ExposureMode", &S::nExposureMode, nullptr},
    {"Quality", &S::nQuality, nullptr},
    {"WhiteBalance", &S::nWhiteBalance, nullptr},
    {"ExposureCompensation", &S::nExposureCompensation, nullptr},
    {"Flash", &S::nFlash, nullptr},
    {"FlashCompensation", &S::nFlashCompensation, nullptr},
    {"Macro", &S::nMacro, nullptr},
    {"MiddleButtonAction", nullptr, &S::strMiddleButtonAction},
    {"RightButtonAction", nullptr, &S::strRightButtonAction},
    {"MouseWheelAction", nullptr, &S::strMouseWheelAction},
    {"Contrast", nullptr, &S::strContrast},
    {"Sharpness", nullptr, &S::strSharpness},
    {"Saturation", nullptr, &S::strSaturation},
    {"YearSubDir", &S::nYearSubDir, nullptr},
    {"MonthSubDir", &S::nMonthSubDir, nullptr},
    {"DaySubDir", &S::nDaySubDir, nullptr},
    {"BaseDirectory", nullptr, &S::strBaseDirectory},
};
static_assert(std::size(kFields) == 21);

void ReadNumber(platform::HKEY key, const char* name, int32_t* value) {
    // Data shorter than 4 bytes fills the low bytes of a zeroed number.
    uint8_t buffer[sizeof(int32_t)] = {};
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    if (platform::RegQueryValueEx(key, name, &type, buffer, &size) != platform::ERROR_SUCCESS)
        return;
    std::memcpy(value, buffer, sizeof buffer);
}

void ReadText(platform::HKEY key, const char* name, std::string* value) {
    char buffer[CSettingsStore::kMaxTextBytes];
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    if (platform::RegQueryValueEx(key, name, &type, buffer, &size) != platform::ERROR_SUCCESS)
        return;
    if (size > sizeof buffer) return;
    // The text ends at its first zero byte, or with the data when it has none.
    size_t length = 0;
    while (length < size && buffer[length] != '\0') ++length;
    value->assign(buffer, length);
}

}  // namespace

bool CSettingsStore::Open() {
    if (m_hKey) return true;
    platform::HKEY key = nullptr;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kKeyPath, platform::KEY_ALL_ACCESS,
                                 &key) != platform::ERROR_SUCCESS)
        return false;
    m_hKey = key;
    return true;
}

void CSettingsStore::Close() {
    if (!m_hKey) return;
    platform::RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

void CSettingsStore::Read(CStoredSettings& settings) const {
    if (!m_hKey) return;
    for (const StoredField& field : kFields) {
        if (field.pNumber)
            ReadNumber(m_hKey, field.pszName, &(settings.*field.pNumber));
        else
            ReadText(m_hKey, field.pszName, &(settings.*field.pText));
    }
}

void CSettingsStore::Write(const CStoredSettings& settings) const {
    if (!m_hKey) return;
    platform::CRegTransaction transaction(m_hKey);
    for (const StoredField& field : kFields) {
        if (field.pNumber) {
            int32_t number = settings.*field.pNumber;
            platform::RegSetValueEx(m_hKey, field.pszName, platform::REG_DWORD, &number,
                                    sizeof number);
        } else {
            const std::string& text = settings.*field.pText;
            platform::RegSetValueEx(m_hKey, field.pszName, platform::REG_SZ, text.c_str(),
                                    static_cast<uint32_t>(text.size() + 1));
        }
    }
}
