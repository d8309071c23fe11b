#include "platform/Registry.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/DriveTable.h"
#include "platform/ProgramPaths.h"
#include "platform/RegHive.h"

namespace platform {

// A key handle: which hive, which key, with which rights. The two roots are
// static sentinels; every other handle is a heap object freed by RegCloseKey.
struct CRegKeyObject {
    int nHive;             // kMachine or kUser
    int64_t nKey;          // key id in the hive
    REGSAM access;         // the rights asked for when it was opened
    uint64_t nGeneration;  // the registry location it was opened under
    bool bRoot;
};

namespace {

constexpr int kMachine = 0;
constexpr int kUser = 1;

CRegKeyObject g_machineRoot{kMachine, CRegHive::kRootKey, KEY_ALL_ACCESS, 0, true};
CRegKeyObject g_userRoot{kUser, CRegHive::kRootKey, KEY_ALL_ACCESS, 0, true};

// The open hives. One recursive mutex guards every call, so the simulated
// camera may read its configuration from a worker thread; CRegTransaction
// holds it for its whole life.
struct CRegistryState {
    std::recursive_mutex mutex;
    bool bLocationSet = false;
    CRegistryLocation location;
    std::unique_ptr<CRegHive> hives[2];
    uint64_t nGeneration = 1;
};

CRegistryState& State() {
    static CRegistryState state;
    return state;
}

// The open hive, or null with the reason in *failure. A user hive held busy
// by another program stays unopened, so the next call tries again.
CRegHive* Hive(CRegistryState& state, int which, long* failure) {
    if (!state.bLocationSet) {
        state.location = DefaultRegistryLocation();
        state.bLocationSet = true;
    }
    *failure = ERROR_WRITE_FAULT;
    if (!state.hives[which]) {
        state.hives[which] =
            which == kMachine
                ? CRegHive::Open(state.location.strMachineHive, state.location.bMachineWritable)
                : CRegHive::Open(state.location.strUserHive, true, failure);
    }
    CRegHive* hive = state.hives[which].get();
    // Not busy, and still no hive (SQLite cannot be loaded, or not even an
    // empty hive in memory could be made): a failure all the same.
    if (hive == nullptr && *failure == ERROR_SUCCESS) *failure = ERROR_WRITE_FAULT;
    return hive;
}

// The hive and key of a handle, or an error for a handle that is null or
// belongs to a location given up since.
long Resolve(CRegistryState& state, HKEY key, CRegHive** hive) {
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    if (!key->bRoot && key->nGeneration != state.nGeneration) return ERROR_INVALID_HANDLE;
    long failure = ERROR_WRITE_FAULT;
    *hive = Hive(state, key->nHive, &failure);
    return *hive ? ERROR_SUCCESS : failure;
}

// Resolve plus the check that the handle was opened with `needed` rights.
long ResolveFor(CRegistryState& state, HKEY key, REGSAM needed, CRegHive** hive) {
    const long result = Resolve(state, key, hive);
    if (result != ERROR_SUCCESS) return result;
    return (key->access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

std::vector<std::string> PathElements(const char* subKey) {
    std::vector<std::string> elements;
    if (subKey == nullptr) return elements;
    std::string element;
    for (const char* p = subKey;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!element.empty()) elements.push_back(element);
            element.clear();
            if (*p == '\0') break;
        } else {
            element += *p;
        }
    }
    return elements;
}

HKEY NewHandle(const CRegistryState& state, HKEY parent, int64_t key, REGSAM access) {
    return new CRegKeyObject{parent->nHive, key, access, state.nGeneration, false};
}

// Copies `bytes` into a caller's buffer of *size bytes. *size receives the
// data size; a buffer too small gives ERROR_MORE_DATA, no buffer the size only.
long CopyOut(const std::vector<uint8_t>& bytes, void* data, uint32_t* size) {
    if (size == nullptr) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const uint32_t available = *size;
    *size = static_cast<uint32_t>(bytes.size());
    if (data == nullptr) return ERROR_SUCCESS;
    if (available < bytes.size()) return ERROR_MORE_DATA;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

// Copies a name with its zero into a buffer of *nameSize characters;
// *nameSize receives the length without the zero.
long CopyName(const std::string& text, char* name, uint32_t* nameSize) {
    if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
    const uint32_t available = *nameSize;
    *nameSize = static_cast<uint32_t>(text.size());
    if (available < text.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

// The bytes to store for a value: a text always ends with its zero.
long StoredBytes(uint32_t type, const void* data, uint32_t size, std::vector<uint8_t>* bytes) {
    if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->assign(begin, begin + size);
    if (type == REG_SZ && (bytes->empty() || bytes->back() != 0)) bytes->push_back(0);
    return ERROR_SUCCESS;
}

std::string NameOf(const char* name) {
    return name ? std::string(name) : std::string();
}

}  // namespace

const HKEY HKEY_LOCAL_MACHINE = &g_machineRoot;
const HKEY HKEY_CURRENT_USER = &g_userRoot;

CRegistryLocation DefaultRegistryLocation() {
    CRegistryLocation location;
    location.strMachineHive = DataFolder() + "/machine.hive";
    location.strUserHive = ConfigFolder() + "/user.hive";
    return location;
}

void SetRegistryLocation(const CRegistryLocation& location) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.hives[kMachine].reset();
    state.hives[kUser].reset();
    state.location = location;
    state.bLocationSet = true;
    ++state.nGeneration;
}

CScopedRegistry::CScopedRegistry(const CRegistryLocation& location) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    m_previous = state.bLocationSet ? state.location : DefaultRegistryLocation();
    SetRegistryLocation(location);
}

CScopedRegistry::~CScopedRegistry() {
    SetRegistryLocation(m_previous);
}

namespace {

// Opens the key at `subKey` below `parent`; with `create`, makes the missing
// keys of the path first (in one write of the hive).
long OpenPath(HKEY parent, const char* subKey, REGSAM access, HKEY* result, bool create,
              uint32_t* disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = Resolve(state, parent, &hive);
    if (status != ERROR_SUCCESS) return status;
    int64_t key = parent->nKey;
    status = hive->KeyStatus(key);
    if (status != ERROR_SUCCESS) return status;
    const std::vector<std::string> elements = PathElements(subKey);
    size_t found = 0;
    while (found < elements.size() &&
           (status = hive->FindSubkey(key, elements[found], &key)) == ERROR_SUCCESS)
        ++found;
    if (found < elements.size()) {
        if (!create) return status;
        if ((parent->access & KEY_CREATE_SUB_KEY) == 0 || !hive->IsWritable())
            return ERROR_ACCESS_DENIED;
        status = hive->BeginWrite();
        for (size_t i = found; status == ERROR_SUCCESS && i < elements.size(); ++i)
            status = hive->CreateSubkey(key, elements[i], &key);
        const long end = hive->EndWrite(status == ERROR_SUCCESS);
        if (status == ERROR_SUCCESS) status = end;
        if (status != ERROR_SUCCESS) return status;
    }
    if (disposition) *disposition = found < elements.size() ? 1 : 2;
    *result = NewHandle(state, parent, key, access);
    return ERROR_SUCCESS;
}

}  // namespace

long RegOpenKeyEx(HKEY parent, const char* subKey, uint32_t /*options*/, REGSAM access,
                  HKEY* result) {
    return OpenPath(parent, subKey, access, result, false, nullptr);
}

long RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result,
                    uint32_t* disposition) {
    return OpenPath(parent, subKey, access, result, true, disposition);
}

long RegCloseKey(HKEY key) {
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    if (!key->bRoot) delete key;
    return ERROR_SUCCESS;
}

long RegQueryValueEx(HKEY key, const char* name, uint32_t* type, void* data, uint32_t* size) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = ResolveFor(state, key, KEY_QUERY_VALUE, &hive);
    if (status != ERROR_SUCCESS) return status;
    uint32_t storedType = REG_NONE;
    std::vector<uint8_t> bytes;
    status = hive->QueryValue(key->nKey, NameOf(name), &storedType, &bytes);
    if (status != ERROR_SUCCESS) return status;
    if (type) *type = storedType;
    return CopyOut(bytes, data, size);
}

long RegSetValueEx(HKEY key, const char* name, uint32_t type, const void* data, uint32_t size) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = ResolveFor(state, key, KEY_SET_VALUE, &hive);
    if (status != ERROR_SUCCESS) return status;
    if (!hive->IsWritable()) return ERROR_ACCESS_DENIED;
    std::vector<uint8_t> bytes;
    status = StoredBytes(type, data, size, &bytes);
    if (status != ERROR_SUCCESS) return status;
    status = hive->KeyStatus(key->nKey);
    if (status != ERROR_SUCCESS) return status;
    return hive->SetValue(key->nKey, NameOf(name), type, bytes.data(), bytes.size());
}

long RegDeleteValue(HKEY key, const char* name) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    const long status = ResolveFor(state, key, KEY_SET_VALUE, &hive);
    if (status != ERROR_SUCCESS) return status;
    if (!hive->IsWritable()) return ERROR_ACCESS_DENIED;
    return hive->DeleteValue(key->nKey, NameOf(name));
}

long RegDeleteTree(HKEY parent, const char* subKey) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = ResolveFor(state, parent, KEY_SET_VALUE, &hive);
    if (status != ERROR_SUCCESS) return status;
    if (!hive->IsWritable()) return ERROR_ACCESS_DENIED;
    int64_t key = parent->nKey;
    status = hive->KeyStatus(key);
    if (status != ERROR_SUCCESS) return status;
    const std::vector<std::string> elements = PathElements(subKey);
    for (const std::string& element : elements) {
        status = hive->FindSubkey(key, element, &key);
        if (status != ERROR_SUCCESS) return status;
    }
    // Without a subkey the key's contents go and the key stays.
    return hive->DeleteKey(key, elements.empty());
}

long RegFlushKey(HKEY key) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    const long status = Resolve(state, key, &hive);
    if (status != ERROR_SUCCESS) return status;
    return hive->IsStandIn() ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

long RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type,
                  void* data, uint32_t* dataSize) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = ResolveFor(state, key, KEY_QUERY_VALUE, &hive);
    if (status != ERROR_SUCCESS) return status;
    std::string valueName;
    uint32_t storedType = REG_NONE;
    std::vector<uint8_t> bytes;
    status = hive->ValueAt(key->nKey, index, &valueName, &storedType, &bytes);
    if (status != ERROR_SUCCESS) return status;
    const long nameStatus = CopyName(valueName, name, nameSize);
    if (type) *type = storedType;
    const long dataStatus = CopyOut(bytes, data, dataSize);
    return nameStatus != ERROR_SUCCESS ? nameStatus : dataStatus;
}

long RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameSize) {
    CRegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    CRegHive* hive = nullptr;
    long status = ResolveFor(state, key, KEY_ENUMERATE_SUB_KEYS, &hive);
    if (status != ERROR_SUCCESS) return status;
    std::string keyName;
    status = hive->SubkeyAt(key->nKey, index, &keyName);
    if (status != ERROR_SUCCESS) return status;
    return CopyName(keyName, name, nameSize);
}

CRegTransaction::CRegTransaction(HKEY key) : m_pHive(nullptr) {
    CRegistryState& state = State();
    state.mutex.lock();
    CRegHive* hive = nullptr;
    m_nBeginResult = Resolve(state, key, &hive);
    if (m_nBeginResult == ERROR_SUCCESS) m_nBeginResult = hive->BeginWrite();
    if (m_nBeginResult == ERROR_SUCCESS) m_pHive = hive;
    m_nGeneration = state.nGeneration;
}

long CRegTransaction::Commit() {
    CRegHive* hive = static_cast<CRegHive*>(m_pHive);
    m_pHive = nullptr;
    // A location change closed the hive, committing what was written.
    if (hive == nullptr || m_nGeneration != State().nGeneration) return m_nBeginResult;
    return hive->EndWrite(true);
}

void CRegTransaction::Rollback() {
    CRegHive* hive = static_cast<CRegHive*>(m_pHive);
    m_pHive = nullptr;
    if (hive != nullptr && m_nGeneration == State().nGeneration) hive->EndWrite(false);
}

CRegTransaction::~CRegTransaction() {
    const long result = m_pHive ? Commit() : ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        std::fprintf(stderr, "%s: registry changes could not be saved (error %ld)\n",
                     platform::ProgramName(), result);
    State().mutex.unlock();
}

std::vector<std::string> TakeRegistryNotices() {
    return TakeHiveNotices();
}

}  // namespace platform
