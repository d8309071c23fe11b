// Result-code layout, component numbers and the generic error numbers.
#pragma once

#include "psdkinc/psTypes.h"

namespace psErr {

constexpr uint32_t kSpecificBit = 0x80000000u;
constexpr uint32_t kComponentMask = 0x7F000000u;
constexpr int kComponentShift = 24;
constexpr uint32_t kNumberMask = 0x0000FFFFu;

enum Component : uint32_t {
    kClient = 1,
    kLlsdk = 2,
    kHlsdk = 3,
    kParse = 4,
    kDevelop = 5,
    kDecode = 6,
    kColormap = 7,
    kCollect = 8,
    kSetup = 9,
};

enum Number : uint32_t {
    UNIMPLEMENTED = 1,
    INTERNAL_ERROR = 2,
    MEM_ALLOC_FAILED = 3,
    MEM_FREE_FAILED = 4,
    OPERATION_CANCELLED = 5,
    INCOMPATIBLE_VERSION = 6,
    NOT_SUPPORTED = 7,
    UNEXPECTED_EXCEPTION = 8,
    PROTECTION_VIOLATION = 9,
    MISSING_SUBCOMPONENT = 10,
    SELECTION_UNAVAILABLE = 11,
    FILE_IO_ERROR = 32,
    FILE_READ_ERROR = 39,
    FILE_WRITE_ERROR = 40,
    FILE_DISK_FULL_ERROR = 42,
    INVALID_PARAMETER = 96,
    INVALID_HANDLE = 97,
    INVALID_INDEX = 99,
    INVALID_LENGTH = 100,
    DEVICE_NOT_FOUND = 128,
    DEVICE_BUSY = 129,
    DEVICE_INVALID = 130,
    DEVICE_EMERGENCY = 131,
    DEVICE_MEMORY_FULL = 132,
    DEVICE_INTERNAL_ERROR = 133,
    DEVICE_INVALID_PARAMETER = 134,
    DEVICE_NO_DISK = 135,
    DEVICE_DISK_ERROR = 136,
    DEVICE_CF_GATE_CHANGED = 137,
    DEVICE_DIAL_CHANGED = 138,
    DEVICE_NOT_INSTALLED = 139,
    DEVICE_STAY_AWAKE = 140,
    STREAM_IO_ERROR = 160,
    STREAM_NOT_OPEN = 161,
    STREAM_ALREADY_OPEN = 162,
    STREAM_OPEN_ERROR = 163,
    STREAM_CLOSE_ERROR = 164,
    STREAM_SEEK_ERROR = 165,
    STREAM_TELL_ERROR = 166,
    STREAM_READ_ERROR = 167,
    STREAM_WRITE_ERROR = 168,
    STREAM_PERMISSION_ERROR = 169,
    STREAM_THREAD_ERROR = 170,  // unnamed in traces; raised when a copy thread cannot start
    STREAM_END_OF_STREAM = 172,
    COMM_PORT_IS_IN_USE = 192,
    COMM_DISCONNECTED = 193,
    COMM_DEVICE_INCOMPATIBLE = 194,
    COMM_BUFFER_FULL = 195,
};

// A code of the SDK client layer itself (component 3, generic).
constexpr psResult Hlsdk(uint32_t number) { return (uint32_t{kHlsdk} << kComponentShift) | number; }
// A code raised by a driver (component 2, generic).
constexpr psResult Llsdk(uint32_t number) { return (uint32_t{kLlsdk} << kComponentShift) | number; }

constexpr uint32_t NumberOf(psResult code) { return code & kNumberMask; }
constexpr uint32_t ComponentOf(psResult code) { return (code & kComponentMask) >> kComponentShift; }
constexpr bool IsSpecific(psResult code) { return (code & kSpecificBit) != 0; }

}  // namespace psErr
