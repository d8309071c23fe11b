// Camera events: bits 16-19 of the code are the severity class, bits 0-15
// the event number. The events of a release carry four 32-bit words.
#pragma once

#include "psdkinc/psTypes.h"

namespace psEvent {

constexpr uint32_t kSeverityMask = 0x000F0000;
constexpr uint32_t kNumberMask = 0x0000FFFF;

constexpr uint32_t kSeverityNormal = 0x00000;
constexpr uint32_t kSeverityWarning = 0x20000;
constexpr uint32_t kSeverityShutdown = 0x40000;  // psEVENT_SEVERITY_SHUTDOWN

// Normal events of a release.
constexpr uint32_t kThumbnailOnRelease = 8;  // psEVENT_THUMBNAIL_ON_RELEASE
constexpr uint32_t kReleaseProgress = 10;    // word 0: 28 releasing, 29 complete
constexpr uint32_t kFullViewOnRelease = 12;  // psEVENT_FULLVIEW_ON_RELEASE

constexpr uint32_t kReleaseStarting = 28;
constexpr uint32_t kReleaseComplete = 29;

// Warning: the camera is about to shut itself down; answered with 140 it stays awake.
constexpr uint32_t kAboutToShutDown = 5;

// Shutdown-class numbers: the connection is lost.
constexpr uint32_t kModeDialChanged = 2;
constexpr uint32_t kCompactFlashDoorOpened = 3;
constexpr uint32_t kBatteryDoorOpened = 4;
constexpr uint32_t kCameraShutDown = 5;
constexpr uint32_t kUsbLost = 13;

// Low byte of word 1 of a full-view announcement: 2 = CCD raw, else JPEG.
constexpr uint32_t kFullViewRaw = 2;

// Data kinds for Get release data.
constexpr uint32_t kDataThumbnail = 1;
constexpr uint32_t kDataFullView = 2;

constexpr uint32_t SeverityOf(uint32_t code) {
    return code & kSeverityMask;
}
constexpr uint32_t NumberOf(uint32_t code) {
    return code & kNumberMask;
}

}  // namespace psEvent

// The data record of a release event.
struct psEventData {
    uint32_t dw[4];
};
static_assert(sizeof(psEventData) == 16);
