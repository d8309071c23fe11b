#include "psdk/psSyncUserSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "platform/CRegKey.h"

using namespace platform;

namespace {

// The working buffers of the synchronisation: a name or data that does not
// fit ends the enumeration of that key's values.
constexpr uint32_t kBufferSize = 260;
constexpr REGSAM kWriteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;  // 0x2001F

// Reads one part the way the C library's atol does on a 32-bit long, then
// takes its bits as unsigned.
uint32_t PartValue(const std::string& part) {
    size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])); ++i)
        value = std::min(value * 10 + (part[i] - '0'), kLimit);
    value = negative ? -value : std::min(value, kLimit - 1);
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

std::array<uint32_t, 4> VersionParts(const std::string& text) {
    std::array<uint32_t, 4> parts{};
    size_t count = 0;
    size_t start = 0;
    while (count < parts.size() && start < text.size()) {
        const size_t dot = text.find('.', start);
        const size_t end = dot == std::string::npos ? text.size() : dot;
        if (end > start) parts[count++] = PartValue(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The "version" value of a key as text, of any type, when it fits the
// 260-byte buffer.
bool ReadVersion(const CRegKey& key, std::string* version) {
    const std::optional<CRegValue> value = key.Read("version", kBufferSize);
    if (!value) return false;
    *version = CRegKey::TextOf(value->data);
    return true;
}

// Enumerates value `index` of `key` into the 260-byte buffers.
struct CValue {
    char szName[kBufferSize];
    uint32_t nType;
    uint8_t data[kBufferSize];
    uint32_t nSize;
};
bool ReadValue(HKEY key, uint32_t index, CValue* value) {
    uint32_t nameSize = kBufferSize;
    value->nSize = kBufferSize;
    return RegEnumValue(key, index, value->szName, &nameSize, &value->nType, value->data,
                        &value->nSize) == ERROR_SUCCESS;
}

bool ReadSubkeyName(HKEY key, uint32_t index, char (&name)[kBufferSize]) {
    uint32_t nameSize = kBufferSize;
    return RegEnumKeyEx(key, index, name, &nameSize) == ERROR_SUCCESS;
}

void WriteValue(HKEY key, const CValue& value) {
    RegSetValueEx(key, value.szName, value.nType, value.data, value.nSize);
}

// The names of `key`'s values, exactly as written (letter case counts here,
// though not in the registry itself). Read once per key: looking each name
// up again would enumerate the key once per value of the source.
std::set<std::string> ValueNames(HKEY key) {
    std::set<std::string> names;
    char name[kBufferSize];
    for (uint32_t i = 0;; ++i) {
        uint32_t nameSize = kBufferSize;
        if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.insert(name);
    }
}

std::set<std::string> SubkeyNames(HKEY key) {
    std::set<std::string> names;
    char name[kBufferSize];
    for (uint32_t i = 0; ReadSubkeyName(key, i, name); ++i) names.insert(name);
    return names;
}

// Copies the source tree over the destination: values and subkeys are added
// or replaced, and whatever exists only in the destination stays.
long TreeCopy(HKEY sourceParent, const char* sourceName, HKEY destinationParent,
              const char* destinationName) {
    CRegKey source;
    long status = source.Open(sourceParent, sourceName, KEY_READ);
    if (status != ERROR_SUCCESS) return status;
    CRegKey destination;
    status = destination.Create(destinationParent, destinationName, kWriteAccess);
    if (status != ERROR_SUCCESS) return status;
    CValue value;
    for (uint32_t i = 0; ReadValue(source.Get(), i, &value); ++i)
        WriteValue(destination.Get(), value);
    char name[kBufferSize];
    for (uint32_t i = 0; ReadSubkeyName(source.Get(), i, name); ++i)
        TreeCopy(source.Get(), name, destination.Get(), name);
    return ERROR_SUCCESS;
}

// Adds to the destination what it lacks; nothing it has is changed. The
// destination's names are taken before anything is added: a source's names
// differ from one another even without regard to case, so what is added
// never decides about a later name.
void TreeMerge(HKEY source, HKEY destination) {
    const std::set<std::string> values = ValueNames(destination);
    CValue value;
    for (uint32_t i = 0; ReadValue(source, i, &value); ++i)
        if (!values.count(value.szName)) WriteValue(destination, value);
    const std::set<std::string> subkeys = SubkeyNames(destination);
    char name[kBufferSize];
    for (uint32_t i = 0; ReadSubkeyName(source, i, name); ++i) {
        if (!subkeys.count(name)) {
            TreeCopy(source, name, destination, name);
            continue;
        }
        CRegKey sourceSub;
        CRegKey destinationSub;
        if (sourceSub.Open(source, name, KEY_READ) == ERROR_SUCCESS &&
            destinationSub.Open(destination, name, kWriteAccess) == ERROR_SUCCESS)
            TreeMerge(sourceSub.Get(), destinationSub.Get());
    }
}

void OverwriteTree(const char* path) {
    TreeCopy(HKEY_LOCAL_MACHINE, path, HKEY_CURRENT_USER, path);
}

void MergeTree(const char* path) {
    CRegKey machine;
    if (machine.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS) return;
    CRegKey user;
    if (user.Open(HKEY_CURRENT_USER, path, kWriteAccess) != ERROR_SUCCESS) {
        TreeCopy(HKEY_LOCAL_MACHINE, path, HKEY_CURRENT_USER, path);
        return;
    }
    TreeMerge(machine.Get(), user.Get());
}

}  // namespace

int psCompareVersionTexts(const std::string& machine, const std::string& user) {
    const std::array<uint32_t, 4> machineParts = VersionParts(machine);
    const std::array<uint32_t, 4> userParts = VersionParts(user);
    for (size_t i = 0; i < machineParts.size(); ++i) {
        if (machineParts[i] > userParts[i]) return 1;
        if (machineParts[i] < userParts[i]) return -1;
    }
    return 0;
}

int psCompareTreeVersions(const char* path) {
    CRegKey machine;
    if (machine.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS) return -4;
    CRegKey user;
    if (user.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS) return -3;
    std::string machineVersion;
    if (!ReadVersion(machine, &machineVersion)) return -2;
    std::string userVersion;
    if (!ReadVersion(user, &userVersion)) return 2;
    return psCompareVersionTexts(machineVersion, userVersion);
}

int psSyncUserSettings() {
    // One transaction for the whole synchronisation: one commit, and a crash
    // part-way leaves the user's trees as they were.
    CRegTransaction transaction(HKEY_CURRENT_USER);
    const int serial = psCompareTreeVersions(kPsSerialTree);
    const int usb = psCompareTreeVersions(kPsUsbTree);
    if (serial > 0)
        OverwriteTree(kPsSerialTree);
    else
        MergeTree(kPsSerialTree);
    if (usb > 0)
        OverwriteTree(kPsUsbTree);
    else
        MergeTree(kPsUsbTree);
    // The models tree follows the port trees; its own version is not consulted.
    if (serial > 0 || usb > 0)
        OverwriteTree(kPsModelsTree);
    else
        MergeTree(kPsModelsTree);
    return 1;
}
