// A registry of keys and typed values in two hives, each an SQLite database:
// the machine hive (installed with the program, read-only to it) and the
// user hive (under the XDG config folder). Names of keys and values are
// case-insensitive and keep the case they were created with; enumeration
// order is the order of creation; every change is one transaction, so a
// crash leaves the old or the new value, never a broken hive.
//
// The calls and result codes follow the usual registry API, so code written
// against a registry reads the same here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct CRegKeyObject;
using HKEY = CRegKeyObject*;

// The two predefined roots.
extern const HKEY HKEY_LOCAL_MACHINE;
extern const HKEY HKEY_CURRENT_USER;

using REGSAM = uint32_t;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// Result codes.
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_WRITE_FAULT = 29;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_BUSY = 170;  // another program holds the hive locked
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_NO_MORE_ITEMS = 259;
constexpr long ERROR_KEY_DELETED = 1018;

// Rights: a handle reads values only with KEY_QUERY_VALUE, lists subkeys only
// with KEY_ENUMERATE_SUB_KEYS, sets and deletes values (and deletes trees)
// only with KEY_SET_VALUE, and creates missing subkeys only with
// KEY_CREATE_SUB_KEY; the roots have every right. Every write to the machine
// hive is ERROR_ACCESS_DENIED unless CRegistryLocation::bMachineWritable. A
// handle whose key was deleted gives ERROR_KEY_DELETED; one opened before the
// last SetRegistryLocation gives ERROR_INVALID_HANDLE.

// Opens an existing key below `parent` ("" or nullptr opens `parent` itself
// again). Path elements are separated by backslashes.
long RegOpenKeyEx(HKEY parent, const char* subKey, uint32_t options, REGSAM access, HKEY* result);
// Opens or creates every missing key of the path. `disposition`, when given,
// receives 1 for created, 2 for opened.
long RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result,
                    uint32_t* disposition = nullptr);
long RegCloseKey(HKEY key);

// Reads a value. `size` holds the buffer size and receives the data size;
// a buffer too small gives ERROR_MORE_DATA with the needed size. `data` may
// be null to ask the size only. REG_SZ data includes its terminating zero.
long RegQueryValueEx(HKEY key, const char* name, uint32_t* type, void* data, uint32_t* size);
// Writes a value, replacing one of the same name (its place in the
// enumeration and the case of its name stay). REG_SZ data is stored with a
// terminating zero, added when the caller's data lacks it; REG_DWORD data
// must be 4 bytes (else ERROR_INVALID_PARAMETER); other types are stored as
// given. A null or empty name is the key's default value.
long RegSetValueEx(HKEY key, const char* name, uint32_t type, const void* data, uint32_t size);
long RegDeleteValue(HKEY key, const char* name);
// Deletes a key and everything below it; with a null or empty `subKey`, the
// values and subkeys of `parent`, which itself stays.
long RegDeleteTree(HKEY parent, const char* subKey);

// Whether what was written to the key's hive is on disk: ERROR_SUCCESS for
// a hive file (every change is committed and synced as it is made, or with
// its CRegTransaction), ERROR_WRITE_FAULT for the empty hive in memory that
// stands in for a settings file that could not be used (its changes end
// with the run), or why the hive could not be had.
long RegFlushKey(HKEY key);

// Value `index` of the key in creation order. `nameSize` holds the name
// buffer size in characters and receives the name length without the zero;
// `dataSize` as for RegQueryValueEx. A name or data that does not fit gives
// ERROR_MORE_DATA; past the last value ERROR_NO_MORE_ITEMS.
long RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type,
                  void* data, uint32_t* dataSize);
// Subkey `index` of the key in creation order; sizes as for RegEnumValue.
long RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameSize);

// Groups the changes made while it lives into one transaction of the hive
// that `key` belongs to; committed when it goes out of scope. Single calls
// inside report success for their part; a commit that fails undoes the whole
// group. It holds the registry's lock while it lives, so other threads wait.
class CRegTransaction {
public:
    explicit CRegTransaction(HKEY key);
    ~CRegTransaction();  // commits unless Commit came first; a failure goes to stderr
    CRegTransaction(const CRegTransaction&) = delete;
    CRegTransaction& operator=(const CRegTransaction&) = delete;

    // Commits now and returns the result (ERROR_WRITE_FAULT when the hive
    // could not be written, ERROR_ACCESS_DENIED for a read-only hive).
    long Commit();
    // Undoes every change of the group instead.
    void Rollback();
    // Whether the group could start: ERROR_BUSY when another program held
    // the hive past the waits. Writes made after a failed start are each
    // their own transaction, so a caller that needs all or nothing checks
    // this first.
    long BeginResult() const { return m_nBeginResult; }

private:
    void* m_pHive;
    uint64_t m_nGeneration = 0;
    long m_nBeginResult = ERROR_SUCCESS;
};

// Where the two hives are. The default is the installed machine hive and
// $XDG_CONFIG_HOME/ShotLinker/user.hive; tests point both at files of their
// own. A missing hive file is created with its folders (the machine hive
// only when it is writable: a missing read-only machine hive reads as
// empty); one that is not a readable database is moved aside (to
// <name>.broken-<unix time>, never deleted) with a line on stderr, and an
// empty hive takes its place (a broken read-only machine hive is left where
// it is and reads as empty). An empty path is a hive in memory, gone when the
// location changes.
struct CRegistryLocation {
    std::string strMachineHive;
    std::string strUserHive;
    bool bMachineWritable = false;  // only tools and tests write the machine hive
};
CRegistryLocation DefaultRegistryLocation();
// Closes the open hives and uses these from now on.
void SetRegistryLocation(const CRegistryLocation& location);

// Sets a location for the lifetime of the object, restoring the old one after.
class CScopedRegistry {
public:
    explicit CScopedRegistry(const CRegistryLocation& location);
    ~CScopedRegistry();

private:
    CRegistryLocation m_previous;
};

// What the registry had to tell the user since the last call: a damaged
// settings file moved aside (and where to), a file another program held
// busy. Each was written to stderr as well; a window shows them.
std::vector<std::string> TakeRegistryNotices();

// Reads a text file of keys and values (see data/machine-hive.txt) into the
// hive root `root`, all or nothing. Returns false with a message in `error`
// ("line 12: ...") on a syntax error, or when the hive cannot be written.
bool ImportHiveText(HKEY root, const std::string& text, std::string* error);

}  // namespace platform
