/*
 * Wraps one registry handle that is closed on destruction, reopening or move assignment. ReadDword
 * and ReadText go through Read, which asks for a value's size before fetching its bytes, and then
 * check the type themselves.
 */
#include "platform/CRegKey.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

CRegKey::CRegKey(CRegKey&& other) noexcept : m_hKey(std::exchange(other.m_hKey, nullptr)) {}

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept {
    // Without this test a self-move would close the key and leave the object empty.
    if (this != &other) {
        Close();
        m_hKey = std::exchange(other.m_hKey, nullptr);
    }
    return *this;
}

long CRegKey::Open(HKEY parent, const char* path, REGSAM access) {
    // The old handle goes first, so a failed open also gives up the key held before.
    Close();
    return RegOpenKeyEx(parent, path, 0, access, &m_hKey);
}

long CRegKey::Create(HKEY parent, const char* path, REGSAM access) {
    Close();
    return RegCreateKeyEx(parent, path, access, &m_hKey);
}

void CRegKey::Close() {
    if (!m_hKey) return;
    RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

std::optional<CRegValue> CRegKey::Read(const char* name, uint32_t maxBytes, long* result) const {
    long ignored = ERROR_SUCCESS;
    long& status = result ? *result : ignored;
    CRegValue value;
    uint32_t size = 0;
    status = RegQueryValueEx(m_hKey, name, &value.nType, nullptr, &size);
    // Decided before any buffer is allocated: an 8-byte value read by ReadDword exceeds its limit
    // of 4 and ends here as ERROR_MORE_DATA.
    if (status == ERROR_SUCCESS && size > maxBytes) status = ERROR_MORE_DATA;
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.data.resize(size);
    // The value may have changed since its size was asked: one that grew is
    // not read.
    status = RegQueryValueEx(m_hKey, name, &value.nType, value.data.data(), &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    // A value that shrank between the two queries is cut to the size the second one reported.
    value.data.resize(size);
    return value;
}

std::optional<uint32_t> CRegKey::ReadDword(const char* name, long* result) const {
    const std::optional<CRegValue> value = Read(name, sizeof(uint32_t), result);
    // The limit in Read lets shorter values through, so the exact size is checked here. On a wrong
    // type or size, `result` still holds ERROR_SUCCESS.
    if (!value || value->nType != REG_DWORD || value->data.size() != sizeof(uint32_t))
        return std::nullopt;
    uint32_t number = 0;
    std::memcpy(&number, value->data.data(), sizeof number);
    return number;
}

std::optional<std::string> CRegKey::ReadText(const char* name, uint32_t maxBytes,
                                             long* result) const {
    const std::optional<CRegValue> value = Read(name, maxBytes, result);
    if (!value || value->nType != REG_SZ) return std::nullopt;
    return TextOf(value->data);
}

bool CRegKey::WriteDword(const char* name, uint32_t value) const {
    return RegSetValueEx(m_hKey, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

bool CRegKey::WriteText(const char* name, const std::string& value) const {
    // "abc" is stored as 4 bytes, so a ReadText limit has to count the zero too.
    return RegSetValueEx(m_hKey, name, REG_SZ, value.c_str(),
                         static_cast<uint32_t>(value.size() + 1)) == ERROR_SUCCESS;
}

std::string CRegKey::TextOf(const std::vector<uint8_t>& data) {
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    return std::string(data.begin(), end);
}

}  // namespace platform
