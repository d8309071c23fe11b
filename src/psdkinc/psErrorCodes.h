// Result-code layout, component numbers and the generic error numbers. Each
// list below is the one table of its kind: it gives the named constants and
// the names the trace prints.
#pragma once

#include <cstdint>

#include "psdkinc/psTypes.h"

// X(constant, number, trace name) for every component.
#define PS_COMPONENTS(X)        \
    X(kClient, 1, "client")     \
    X(kLlsdk, 2, "llsdk")       \
    X(kHlsdk, 3, "hlsdk")       \
    X(kParse, 4, "parse")       \
    X(kDevelop, 5, "develop")   \
    X(kDecode, 6, "decode")     \
    X(kColormap, 7, "colormap") \
    X(kCollect, 8, "collect")   \
    X(kSetup, 9, "setup")

// X(name, number) for every generic error number the trace names.
#define PS_GENERIC_ERRORS(X)         \
    X(UNIMPLEMENTED, 1)              \
    X(INTERNAL_ERROR, 2)             \
    X(MEM_ALLOC_FAILED, 3)           \
    X(MEM_FREE_FAILED, 4)            \
    X(OPERATION_CANCELLED, 5)        \
    X(INCOMPATIBLE_VERSION, 6)       \
    X(NOT_SUPPORTED, 7)              \
    X(UNEXPECTED_EXCEPTION, 8)       \
    X(PROTECTION_VIOLATION, 9)       \
    X(MISSING_SUBCOMPONENT, 10)      \
    X(SELECTION_UNAVAILABLE, 11)     \
    X(FILE_IO_ERROR, 32)             \
    X(FILE_TOO_MANY_OPEN, 33)        \
    X(FILE_NOT_FOUND, 34)            \
    X(FILE_OPEN_ERROR, 35)           \
    X(FILE_CLOSE_ERROR, 36)          \
    X(FILE_SEEK_ERROR, 37)           \
    X(FILE_TELL_ERROR, 38)           \
    X(FILE_READ_ERROR, 39)           \
    X(FILE_WRITE_ERROR, 40)          \
    X(FILE_PERMISSION_ERROR, 41)     \
    X(FILE_DISK_FULL_ERROR, 42)      \
    X(FILE_ALREADY_EXISTS, 43)       \
    X(FILE_FORMAT_UNRECOGNIZED, 44)  \
    X(FILE_DATA_CORRUPT, 45)         \
    X(DIR_NOT_FOUND, 64)             \
    X(DIR_IO_ERROR, 65)              \
    X(DIR_ENTRY_NOT_FOUND, 66)       \
    X(DIR_ENTRY_EXISTS, 67)          \
    X(DIR_NOT_EMPTY, 68)             \
    X(PROPERTIES_UNAVAILABLE, 80)    \
    X(PROPERTIES_MISMATCH, 81)       \
    X(PROPERTIES_NOT_LOADED, 83)     \
    X(INVALID_PARAMETER, 96)         \
    X(INVALID_HANDLE, 97)            \
    X(INVALID_POINTER, 98)           \
    X(INVALID_INDEX, 99)             \
    X(INVALID_LENGTH, 100)           \
    X(INVALID_FN_POINTER, 101)       \
    X(INVALID_SORT_FN, 102)          \
    X(DEVICE_NOT_FOUND, 128)         \
    X(DEVICE_BUSY, 129)              \
    X(DEVICE_INVALID, 130)           \
    X(DEVICE_EMERGENCY, 131)         \
    X(DEVICE_MEMORY_FULL, 132)       \
    X(DEVICE_INTERNAL_ERROR, 133)    \
    X(DEVICE_INVALID_PARAMETER, 134) \
    X(DEVICE_NO_DISK, 135)           \
    X(DEVICE_DISK_ERROR, 136)        \
    X(DEVICE_CF_GATE_CHANGED, 137)   \
    X(DEVICE_DIAL_CHANGED, 138)      \
    X(DEVICE_NOT_INSTALLED, 139)     \
    X(DEVICE_STAY_AWAKE, 140)        \
    X(STREAM_IO_ERROR, 160)          \
    X(STREAM_NOT_OPEN, 161)          \
    X(STREAM_ALREADY_OPEN, 162)      \
    X(STREAM_OPEN_ERROR, 163)        \
    X(STREAM_CLOSE_ERROR, 164)       \
    X(STREAM_SEEK_ERROR, 165)        \
    X(STREAM_TELL_ERROR, 166)        \
    X(STREAM_READ_ERROR, 167)        \
    X(STREAM_WRITE_ERROR, 168)       \
    X(STREAM_PERMISSION_ERROR, 169)  \
    X(STREAM_END_OF_STREAM, 172)     \
    X(COMM_PORT_IS_IN_USE, 192)      \
    X(COMM_DISCONNECTED, 193)        \
    X(COMM_DEVICE_INCOMPATIBLE, 194) \
    X(COMM_BUFFER_FULL, 195)

namespace psErr {

constexpr uint32_t kSpecificBit = 0x80000000u;
constexpr uint32_t kComponentMask = 0x7F000000u;
constexpr int kComponentShift = 24;
constexpr uint32_t kNumberMask = 0x0000FFFFu;

enum Component : uint32_t {
#define PS_COMPONENT_CONSTANT(constant, number, name) constant = number,
    PS_COMPONENTS(PS_COMPONENT_CONSTANT)
#undef PS_COMPONENT_CONSTANT
};

enum Number : uint32_t {
#define PS_ERROR_CONSTANT(name, number) name = number,
    PS_GENERIC_ERRORS(PS_ERROR_CONSTANT)
#undef PS_ERROR_CONSTANT
    // Raised when a copy thread cannot start; the trace has no name for it.
    STREAM_THREAD_ERROR = 170,
};

// A number and the name the trace prints for it.
struct psCodeName {
    uint32_t nNumber;
    const char* pszName;
};

inline constexpr psCodeName kComponentNames[] = {
#define PS_COMPONENT_NAME(constant, number, name) {number, name},
    PS_COMPONENTS(PS_COMPONENT_NAME)
#undef PS_COMPONENT_NAME
};

inline constexpr psCodeName kGenericErrorNames[] = {
#define PS_ERROR_NAME(name, number) {number, #name},
    PS_GENERIC_ERRORS(PS_ERROR_NAME)
#undef PS_ERROR_NAME
};

// A code of the SDK client layer itself (component 3, generic).
constexpr psResult Hlsdk(uint32_t number) {
    return (uint32_t{kHlsdk} << kComponentShift) | number;
}
// A code raised by a driver (component 2, generic).
constexpr psResult Llsdk(uint32_t number) {
    return (uint32_t{kLlsdk} << kComponentShift) | number;
}

constexpr uint32_t NumberOf(psResult code) {
    return code & kNumberMask;
}
constexpr uint32_t ComponentOf(psResult code) {
    return (code & kComponentMask) >> kComponentShift;
}
constexpr bool IsSpecific(psResult code) {
    return (code & kSpecificBit) != 0;
}

}  // namespace psErr
