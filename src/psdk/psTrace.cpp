#include "psdk/psTrace.h"

#include <atomic>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "psdk/psCException.h"

namespace {

// Written only before use and read from any thread: atomic, so the reads
// need no lock.
std::atomic<uint16_t> g_traceSwitch{1};

const char* const kComponentNames[] = {nullptr,   "client", "llsdk",    "hlsdk",   "parse",
                                       "develop", "decode", "colormap", "collect", "setup"};

struct CErrorName {
    uint32_t nNumber;
    const char* pszName;
};

const CErrorName kGenericNames[] = {
    {1, "UNIMPLEMENTED"},
    {2, "INTERNAL_ERROR"},
    {3, "MEM_ALLOC_FAILED"},
    {4, "MEM_FREE_FAILED"},
    {5, "OPERATION_CANCELLED"},
    {6, "INCOMPATIBLE_VERSION"},
    {7, "NOT_SUPPORTED"},
    {8, "UNEXPECTED_EXCEPTION"},
    {9, "PROTECTION_VIOLATION"},
    {10, "MISSING_SUBCOMPONENT"},
    {11, "SELECTION_UNAVAILABLE"},
    {32, "FILE_IO_ERROR"},
    {33, "FILE_TOO_MANY_OPEN"},
    {34, "FILE_NOT_FOUND"},
    {35, "FILE_OPEN_ERROR"},
    {36, "FILE_CLOSE_ERROR"},
    {37, "FILE_SEEK_ERROR"},
    {38, "FILE_TELL_ERROR"},
    {39, "FILE_READ_ERROR"},
    {40, "FILE_WRITE_ERROR"},
    {41, "FILE_PERMISSION_ERROR"},
    {42, "FILE_DISK_FULL_ERROR"},
    {43, "FILE_ALREADY_EXISTS"},
    {44, "FILE_FORMAT_UNRECOGNIZED"},
    {45, "FILE_DATA_CORRUPT"},
    {64, "DIR_NOT_FOUND"},
    {65, "DIR_IO_ERROR"},
    {66, "DIR_ENTRY_NOT_FOUND"},
    {67, "DIR_ENTRY_EXISTS"},
    {68, "DIR_NOT_EMPTY"},
    {80, "PROPERTIES_UNAVAILABLE"},
    {81, "PROPERTIES_MISMATCH"},
    {83, "PROPERTIES_NOT_LOADED"},
    {96, "INVALID_PARAMETER"},
    {97, "INVALID_HANDLE"},
    {98, "INVALID_POINTER"},
    {99, "INVALID_INDEX"},
    {100, "INVALID_LENGTH"},
    {101, "INVALID_FN_POINTER"},
    {102, "INVALID_SORT_FN"},
    {128, "DEVICE_NOT_FOUND"},
    {129, "DEVICE_BUSY"},
    {130, "DEVICE_INVALID"},
    {131, "DEVICE_EMERGENCY"},
    {132, "DEVICE_MEMORY_FULL"},
    {133, "DEVICE_INTERNAL_ERROR"},
    {134, "DEVICE_INVALID_PARAMETER"},
    {135, "DEVICE_NO_DISK"},
    {136, "DEVICE_DISK_ERROR"},
    {137, "DEVICE_CF_GATE_CHANGED"},
    {138, "DEVICE_DIAL_CHANGED"},
    {139, "DEVICE_NOT_INSTALLED"},
    {140, "DEVICE_STAY_AWAKE"},
    {160, "STREAM_IO_ERROR"},
    {161, "STREAM_NOT_OPEN"},
    {162, "STREAM_ALREADY_OPEN"},
    {163, "STREAM_OPEN_ERROR"},
    {164, "STREAM_CLOSE_ERROR"},
    {165, "STREAM_SEEK_ERROR"},
    {166, "STREAM_TELL_ERROR"},
    {167, "STREAM_READ_ERROR"},
    {168, "STREAM_WRITE_ERROR"},
    {169, "STREAM_PERMISSION_ERROR"},
    {172, "STREAM_END_OF_STREAM"},
    {192, "COMM_PORT_IS_IN_USE"},
    {193, "COMM_DISCONNECTED"},
    {194, "COMM_DEVICE_INCOMPATIBLE"},
    {195, "COMM_BUFFER_FULL"},
};

std::string ComponentText(psResult code) {
    const uint32_t component = psErr::ComponentOf(code);
    if (const char* name = psComponentName(component)) return name;
    char text[32];
    std::snprintf(text, sizeof text, "component %d", static_cast<int>(component));
    return text;
}

const char* KindText(psResult code) {
    return psErr::IsSpecific(code) ? "specific" : "generic";
}

// Only generic codes of a named component have error names.
std::string ErrorText(psResult code) {
    const uint32_t number = psErr::NumberOf(code);
    if (!psErr::IsSpecific(code) && psComponentName(psErr::ComponentOf(code)))
        if (const char* name = psGenericErrorName(number)) return name;
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%04x", number);
    return text;
}

}  // namespace

const char* psComponentName(uint32_t component) {
    return component < std::size(kComponentNames) ? kComponentNames[component] : nullptr;
}

const char* psGenericErrorName(uint32_t number) {
    for (const CErrorName& entry : kGenericNames)
        if (entry.nNumber == number) return entry.pszName;
    return nullptr;
}

void psSetTrace(uint16_t on) {
    g_traceSwitch.store(on, std::memory_order_relaxed);
}

uint16_t psGetTrace() {
    return g_traceSwitch.load(std::memory_order_relaxed);
}

std::string psDescribeCode(psResult code) {
    return ComponentText(code) + " " + KindText(code) + ": " + ErrorText(code);
}

void psWriteTrace(psResult code, const char* unit, int32_t line) {
    if (psGetTrace() == 0) return;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "\npsError [%s %s: %s]  %s line %ld\n",
                  ComponentText(code).c_str(), KindText(code), ErrorText(code).c_str(),
                  unit ? unit : "", static_cast<long>(line));
    platform::OutputDebugString(buffer);
}
