// Fixed-layout records exchanged with the setup library and the driver.
#pragma once

#include <cstddef>

#include "psdkinc/psTypes.h"

// Port kinds asked of the setup library: 3 first, 2 on the retry.
namespace psPortKind {
constexpr uint16_t kSerial = 2;
constexpr uint16_t kUsb = 3;
}  // namespace psPortKind

// The port of the attached camera, as the setup library describes it; handed
// unchanged to the driver's Open.
struct psPortDescrip {
    uint16_t nPortKind;   // psPortKind
    uint16_t nReserved;   // 0
    uint32_t dwDeviceId;  // driver-specific device number
    char szPortName[64];  // NUL-terminated, e.g. "usb:001,004"
};
static_assert(sizeof(psPortDescrip) == 72);
static_assert(offsetof(psPortDescrip, szPortName) == 8);

// One installed camera model, as the setup library delivers it through the
// model stream. Identifier at 0 and name at 4 are what the SDK relies on; the
// rest describes the model and is copied along.
struct psModelDescripEx2 {
    uint32_t dwModelId;       // 0 = not a model
    char szModelName[64];     // NUL-terminated
    uint32_t dwCapabilities;  // capability flags the model is installed with
    uint16_t nMaxWidth;       // full-size picture width in pixels
    uint16_t nMaxHeight;      // full-size picture height in pixels
    uint32_t dwReserved[2];
};
static_assert(sizeof(psModelDescripEx2) == 84);
static_assert(offsetof(psModelDescripEx2, dwModelId) == 0);
static_assert(offsetof(psModelDescripEx2, szModelName) == 4);
static_assert(offsetof(psModelDescripEx2, dwCapabilities) == 68);

// The identity buffer filled by Identify: the model name starts at byte 4.
struct psIdentity {
    uint32_t dwModelId;
    char szModelName[64];
    char szOwner[32];
    char szFirmware[32];
    uint8_t reserved[888 - 4 - 64 - 32 - 32];
};
static_assert(sizeof(psIdentity) == 888);
static_assert(offsetof(psIdentity, szModelName) == 4);

// The transfer-mode record of Control command 9.
struct psTransferMode {
    uint16_t nMode;  // always 3: thumbnail and full view announced after each release
    uint8_t nZero;   // 0
    uint8_t nPad;
};
static_assert(sizeof(psTransferMode) == 4);
static_assert(offsetof(psTransferMode, nZero) == 2);

// Capability flags of driver Query 7.
namespace psCapability {
constexpr uint32_t kQueryCapabilities = 7;       // the Query item that returns them
constexpr uint32_t kRemoteRelease = 0x00010000;  // release control supported
constexpr uint32_t kCommand15 = 0x00200000;      // Control command 15 supported
}  // namespace psCapability
