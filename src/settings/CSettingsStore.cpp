#include "settings/CSettingsStore.h"

#include <cstring>
#include <iterator>
#include <optional>

namespace {

using S = CStoredSettings;
constexpr CStoredField kFields[] = {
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

void ReadNumber(const platform::CRegKey& key, const char* name, int32_t* value) {
    // Data shorter than 4 bytes fills the low bytes of a zeroed number.
    const std::optional<platform::CRegValue> stored = key.Read(name, sizeof(int32_t));
    if (!stored) return;
    uint8_t buffer[sizeof(int32_t)] = {};
    if (!stored->data.empty()) std::memcpy(buffer, stored->data.data(), stored->data.size());
    std::memcpy(value, buffer, sizeof buffer);
}

void ReadText(const platform::CRegKey& key, const char* name, std::string* value) {
    const std::optional<platform::CRegValue> stored = key.Read(name, CSettingsStore::kMaxTextBytes);
    if (stored) *value = platform::CRegKey::TextOf(stored->data);
}

}  // namespace

std::span<const CStoredField> StoredFields() {
    return kFields;
}

bool CSettingsStore::Open() {
    if (m_key.IsOpen()) return true;
    return m_key.Create(platform::HKEY_CURRENT_USER, kKeyPath, platform::KEY_ALL_ACCESS) ==
           platform::ERROR_SUCCESS;
}

void CSettingsStore::Read(CStoredSettings& settings) const {
    if (!m_key.IsOpen()) return;
    for (const CStoredField& field : kFields) {
        if (field.pNumber)
            ReadNumber(m_key, field.pszName, &(settings.*field.pNumber));
        else
            ReadText(m_key, field.pszName, &(settings.*field.pText));
    }
}

void CSettingsStore::Write(const CStoredSettings& settings) const {
    if (!m_key.IsOpen()) return;
    platform::CRegTransaction transaction(m_key.Get());
    for (const CStoredField& field : kFields) {
        if (field.pNumber)
            m_key.WriteDword(field.pszName, static_cast<uint32_t>(settings.*field.pNumber));
        else
            m_key.WriteText(field.pszName, settings.*field.pText);
    }
}
