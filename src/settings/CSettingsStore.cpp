/*
 * Loads and saves the program's settings as values of one registry key, driven by a single table
 * that pairs each value name with a member of CStoredSettings. Open must succeed before Read or a
 * write can do anything. Read walks the table and fills members one by one, while Write hands the
 * whole table to WriteFields, which stores its fields in one transaction. Read and WriteFields
 * share m_bReadFailed: once a read sets it, later writes are refused.
 */
#include "settings/CSettingsStore.h"

#include <cstring>
#include <iterator>
#include <optional>

namespace {

using S = CStoredSettings;
// Each row sets exactly one of the two member pointers, and a null pNumber is what marks a text.
// The names are the keys under which values are stored, so a renamed row no longer finds its old
// value.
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

long ReadNumber(const platform::CRegKey& key, const char* name, int32_t* value) {
    // Data shorter than 4 bytes fills the low bytes of a zeroed number.
    long result = platform::ERROR_SUCCESS;
    // The size limit also protects the copy below, whose buffer holds just four bytes.
    const std::optional<platform::CRegValue> stored = key.Read(name, sizeof(int32_t), &result);
    if (!stored) return result;
    uint8_t buffer[sizeof(int32_t)] = {};
    // A value stored with no data skips the copy and sets the member to 0, not to its default.
    if (!stored->data.empty()) std::memcpy(buffer, stored->data.data(), stored->data.size());
    std::memcpy(value, buffer, sizeof buffer);
    return result;
}

long ReadText(const platform::CRegKey& key, const char* name, std::string* value) {
    long result = platform::ERROR_SUCCESS;
    const std::optional<platform::CRegValue> stored =
        key.Read(name, CSettingsStore::kMaxTextBytes, &result);
    if (stored) *value = platform::CRegKey::TextOf(stored->data);
    return result;
}

}  // namespace

std::span<const CStoredField> StoredFields() {
    return kFields;
}

bool CSettingsStore::Open() {
    if (m_key.IsOpen()) return true;
    m_nOpenResult = m_key.Create(platform::HKEY_CURRENT_USER, kKeyPath, platform::KEY_ALL_ACCESS);
    return m_nOpenResult == platform::ERROR_SUCCESS;
}

bool CSettingsStore::Read(CStoredSettings& settings) const {
    if (!m_key.IsOpen()) return false;
    for (const CStoredField& field : kFields) {
        const long result = field.pNumber
                                ? ReadNumber(m_key, field.pszName, &(settings.*field.pNumber))
                                : ReadText(m_key, field.pszName, &(settings.*field.pText));
        // Other failures, such as a missing value, leave the member alone and the loop goes on.
        if (platform::CRegKey::CouldNotRead(result)) {
            m_bReadFailed = true;  // each further value would only wait for the same lock
            break;
        }
    }
    return !m_bReadFailed;
}

bool CSettingsStore::Write(const CStoredSettings& settings) const {
    std::vector<const CStoredField*> all;
    for (const CStoredField& field : kFields) all.push_back(&field);
    return WriteFields(settings, all);
}

bool CSettingsStore::WriteFields(const CStoredSettings& settings,
                                 const std::vector<const CStoredField*>& fields) const {
    // Settings that could not be read are still stored: defaults written over
    // them would lose them.
    if (!m_key.IsOpen() || m_bReadFailed) return false;
    platform::CRegTransaction transaction(m_key.Get());
    // Without the hive's write lock each value would be a write of its own,
    // some kept and some not.
    if (transaction.BeginResult() != platform::ERROR_SUCCESS) return false;
    bool written = true;
    for (const CStoredField* field : fields) {
        // After the first failure the remaining fields are skipped, and the rollback drops those
        // already written. A number keeps its bits through the cast: -1 is stored as 0xFFFFFFFF
        // and ReadNumber copies it back as -1.
        written =
            written &&
            (field->pNumber
                 ? m_key.WriteDword(field->pszName, static_cast<uint32_t>(settings.*field->pNumber))
                 : m_key.WriteText(field->pszName, settings.*field->pText));
    }
    if (!written) {
        transaction.Rollback();
        return false;
    }
    // Flush runs only after a successful commit, because true promises that the values are on
    // disk.
    return transaction.Commit() == platform::ERROR_SUCCESS &&
           m_key.Flush() == platform::ERROR_SUCCESS;
}
