// The settings store: one key of the user hive holding the values of
// CStoredSettings, read once at start and written once at exit. Failures
// are silent: a store that cannot be opened leaves every default in force.
#pragma once

#include <span>

#include "platform/CRegKey.h"
#include "settings/CStoredSettings.h"

// One stored value: its name in the key and the member it feeds, a number
// or a text.
struct CStoredField {
    const char* pszName;
    int32_t CStoredSettings::*pNumber;
    std::string CStoredSettings::*pText;
};
// The 21 values, in the order they are read and written.
std::span<const CStoredField> StoredFields();

class CSettingsStore {
public:
    static constexpr const char* kKeyPath = "SOFTWARE\\OrvalentSystems\\ShotLinker\\100";
    // The largest text read back, terminating zero included.
    static constexpr uint32_t kMaxTextBytes = 512;

    // Opens the key with full access, creating it when missing.
    bool Open();
    void Close() { m_key.Close(); }
    bool IsOpen() const { return m_key.IsOpen(); }

    // Reads every value on its own; one that is missing or larger than its
    // buffer (4 bytes for numbers, 512 for texts) leaves the member as it is.
    // The stored type is not checked. False when the hive could not be read
    // (held busy by another program): the members read so far keep their
    // values, and Write then stores nothing.
    bool Read(CStoredSettings& settings) const;
    // Writes all values unconditionally, as one transaction of the hive, so
    // a program killed while writing leaves the previous store whole.
    void Write(const CStoredSettings& settings) const;

private:
    platform::CRegKey m_key;  // closed with the store
    mutable bool m_bReadFailed = false;
};
