// One registry hive in an SQLite database file (internal to the platform
// layer; callers use Registry.h). Keys form a tree below the root key; names
// compare without regard to ASCII case and keep the case they were created
// with; keys and values enumerate in creation order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

class CRegHive {
public:
    static constexpr int64_t kRootKey = 1;

    // Opens the hive file, creating it (and its folders) when it is missing
    // and `writable`. A file that is not a readable hive is renamed aside to
    // <path>.broken-<unix time> with a line on stderr and an empty hive takes
    // its place; a hive that cannot be opened at all, or a missing one that
    // may not be created, is an empty hive in memory. "" is an in-memory hive.
    static std::unique_ptr<CRegHive> Open(const std::string& path, bool writable);
    ~CRegHive();
    CRegHive(const CRegHive&) = delete;
    CRegHive& operator=(const CRegHive&) = delete;

    bool IsWritable() const { return m_bWritable; }

    // Each returns a registry result code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND ...).
    long FindSubkey(int64_t parent, const std::string& name, int64_t* key);
    long CreateSubkey(int64_t parent, const std::string& name, int64_t* key);
    bool KeyExists(int64_t key);
    long QueryValue(int64_t key, const std::string& name, uint32_t* type,
                    std::vector<uint8_t>* data);
    // Replacing a value keeps its place in the enumeration and its name's case.
    long SetValue(int64_t key, const std::string& name, uint32_t type, const uint8_t* data,
                  size_t size);
    long DeleteValue(int64_t key, const std::string& name);
    long ValueAt(int64_t key, uint32_t index, std::string* name, uint32_t* type,
                 std::vector<uint8_t>* data);
    long SubkeyAt(int64_t key, uint32_t index, std::string* name);
    // Deletes the key's values and subkeys, and the key itself unless `keepKey`.
    long DeleteKey(int64_t key, bool keepKey);

    // Writes group into one transaction between BeginWrite and EndWrite;
    // pairs nest, and only the outermost pair commits. EndWrite(false), or a
    // failed commit, undoes everything since the matching BeginWrite.
    long BeginWrite();
    long EndWrite(bool commit);

private:
    CRegHive(sqlite3* db, bool writable) : m_pDb(db), m_bWritable(writable) {}
    static std::unique_ptr<CRegHive> OpenMemory(bool writable);
    long Exec(const char* sql);

    sqlite3* m_pDb;
    bool m_bWritable;
    int m_nWriteDepth = 0;
    bool m_bAborted = false;  // the database rolled the open transaction back itself
};

// The lower-case form under which names are compared.
std::string RegFoldCase(const std::string& name);

}  // namespace platform
