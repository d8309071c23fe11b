// A registry key that closes itself, with the typed reads and writes the
// program's registry users share. A read gives nothing (and leaves the
// caller's value as it was) when the value is missing, of another type or
// larger than asked; a write says whether the value was stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

// A value as stored: its type and its bytes.
struct CRegValue {
    uint32_t nType = REG_NONE;
    std::vector<uint8_t> data;
};

class CRegKey {
public:
    // No limit on the size of a value read.
    static constexpr uint32_t kAnySize = UINT32_MAX;

    CRegKey() = default;
    ~CRegKey() { Close(); }
    CRegKey(CRegKey&& other) noexcept;
    CRegKey& operator=(CRegKey&& other) noexcept;
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Opens an existing key (RegOpenKeyEx), closing the one held before.
    long Open(HKEY parent, const char* path, REGSAM access);
    // Opens or creates the key and every missing key of its path
    // (RegCreateKeyEx), closing the one held before.
    long Create(HKEY parent, const char* path, REGSAM access);
    void Close();
    bool IsOpen() const { return m_hKey != nullptr; }
    HKEY Get() const { return m_hKey; }

    // Any type, at most `maxBytes` bytes. `result`, when given, receives the
    // registry's result: ERROR_FILE_NOT_FOUND for a missing value,
    // ERROR_MORE_DATA for one too large, ERROR_BUSY for a hive another
    // program holds locked.
    std::optional<CRegValue> Read(const char* name, uint32_t maxBytes = kAnySize,
                                  long* result = nullptr) const;
    // A REG_DWORD of exactly four bytes. `result` as for Read.
    std::optional<uint32_t> ReadDword(const char* name, long* result = nullptr) const;
    // A REG_SZ of at most `maxBytes` bytes, its terminating zero included;
    // the text ends at its first zero byte. `result` as for Read.
    std::optional<std::string> ReadText(const char* name, uint32_t maxBytes = kAnySize,
                                        long* result = nullptr) const;
    // Whether a read's result says there is a stored value that could not
    // be read: another program held the hive past the waits. (A hive that
    // cannot be had at all, SQLite missing, holds nothing to read; a value
    // missing or too large is no value.)
    static bool CouldNotRead(long result) { return result == ERROR_BUSY; }

    bool WriteDword(const char* name, uint32_t value) const;
    // Stored with its terminating zero.
    bool WriteText(const char* name, const std::string& value) const;
    // RegFlushKey: whether what was written is kept beyond this run.
    long Flush() const { return RegFlushKey(m_hKey); }

    // Text data up to its first zero byte, or all of it when it has none.
    static std::string TextOf(const std::vector<uint8_t>& data);

private:
    HKEY m_hKey = nullptr;
};

}  // namespace platform
