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

class CStatementCache;

class CRegHive {
public:
    static constexpr int64_t kRootKey = 1;

    // Opens the hive file, creating it (and its folders) when it is missing
    // and `writable`. A file SQLite reports as damaged or as no database is
    // renamed aside to <path>.broken-<unix time>, with a notice that says
    // where it went, and an empty hive takes its place; one that cannot be
    // used otherwise (a folder, a FIFO or a device included, which SQLite
    // never opens), or a missing one that may not be created, is left as
    // it is and an empty hive in memory stands in (IsStandIn). A hive another program
    // holds locked is tried a few times; then, when `busy` is given, Open
    // returns null with *busy = ERROR_BUSY and a notice, leaving the file
    // alone. "" is an in-memory hive.
    static std::unique_ptr<CRegHive> Open(const std::string& path, bool writable,
                                          long* busy = nullptr);
    ~CRegHive();
    CRegHive(const CRegHive&) = delete;
    CRegHive& operator=(const CRegHive&) = delete;

    bool IsWritable() const { return m_bWritable; }
    // An empty hive in memory standing in for a file that could not be used
    // (damaged and not movable, not a file, not creatable): what is written
    // to it is gone at the end of the run.
    bool IsStandIn() const { return m_bStandIn; }

    // Each returns a registry result code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND ...).
    long FindSubkey(int64_t parent, const std::string& name, int64_t* key);
    long CreateSubkey(int64_t parent, const std::string& name, int64_t* key);
    // ERROR_SUCCESS, ERROR_KEY_DELETED, or why the hive could not say.
    long KeyStatus(int64_t key);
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
    CRegHive(sqlite3* db, bool writable, std::string path = "");
    static std::unique_ptr<CRegHive> OpenMemory(bool writable);
    static std::unique_ptr<CRegHive> OpenStandIn(bool writable);
    long Exec(const char* sql);
    long BeginImmediate();
    long Looked(int rc);

    sqlite3* m_pDb;
    // The queries every key and value read runs, prepared once per hive.
    std::unique_ptr<CStatementCache> m_pStatements;
    bool m_bWritable;
    std::string m_strPath;
    int m_nWriteDepth = 0;
    bool m_bAborted = false;  // the database rolled the open transaction back itself
    bool m_bStandIn = false;
};

// The notices for the user that opening or writing hives gave since the
// last call (a damaged file moved aside, a file held busy); each was also
// written to stderr.
std::vector<std::string> TakeHiveNotices();

// The lower-case form under which names are compared.
std::string RegFoldCase(const std::string& name);

}  // namespace platform
