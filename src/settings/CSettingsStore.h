// The settings store: one key of the user hive holding the values of
// CStoredSettings, read once at start and written once at exit. A store
// that cannot be opened leaves every default in force; one that another
// program holds busy is never written over with defaults.
#pragma once

#include <span>
#include <vector>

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
    // Whether there are stored values that could not be read: the hive was
    // held by another program past the waits when it was opened or read.
    // (A store that cannot be had at all holds nothing to read.)
    bool CouldNotRead() const { return m_nOpenResult == platform::ERROR_BUSY || m_bReadFailed; }

    // Reads every value on its own; one that is missing or larger than its
    // buffer (4 bytes for numbers, 512 for texts) leaves the member as it is.
    // The stored type is not checked. False when the hive could not be read
    // (held busy by another program): the members read so far keep their
    // values, and Write then stores nothing.
    bool Read(CStoredSettings& settings) const;
    // Writes all values unconditionally, as one transaction of the hive, so
    // a program killed while writing leaves the previous store whole. True
    // once they are on disk; false, with nothing written, when the hive was
    // held by another program past the waits, could not be written, or is
    // only a stand-in in memory; nothing is written after a read that
    // failed.
    bool Write(const CStoredSettings& settings) const;
    // Writes only `fields`, as Write does: every other stored value stays
    // as it is, whatever this program read or did not read of it.
    bool WriteFields(const CStoredSettings& settings,
                     const std::vector<const CStoredField*>& fields) const;

private:
    platform::CRegKey m_key;  // closed with the store
    long m_nOpenResult = platform::ERROR_SUCCESS;
    mutable bool m_bReadFailed = false;
};
