// Control command codes of the driver and the data sizes each takes.
#pragma once

#include "psdkinc/psTypes.h"

namespace psCommand {
constexpr uint32_t kEnterReleaseMode = 0;   // no data
constexpr uint32_t kLeaveReleaseMode = 1;   // no data
constexpr uint32_t kRelease = 4;            // no data
constexpr uint32_t kSetReleaseParams = 7;   // in: 48 bytes
constexpr uint32_t kSetTransferMode = 9;    // in: 4 bytes
constexpr uint32_t kGetReleaseParams = 10;  // out: 48 bytes
constexpr uint32_t kGetZoomPosition = 11;   // out: 4 bytes
constexpr uint32_t kSetZoomPosition = 12;   // in: 4 bytes
constexpr uint32_t kReadValue = 13;         // out: 4 bytes
constexpr uint32_t kExchangeRecord = 15;    // in and out: 10 bytes, same buffer
constexpr uint32_t kGetDataItemSize = 16;   // out: 4 bytes; camera mode byte must be 0x20
constexpr uint32_t kGetDataItem = 18;       // in: 4 bytes (size asked); out: that many
// The program is done with a shot (in: psShotHandled): this program's own
// command, beyond the camera's; a driver without it answers NOT_SUPPORTED,
// which the program does not look at.
constexpr uint32_t kShotHandled = 0x100;
// The free space of the camera's card (out: psCardSpace); this program's own
// command too. A driver that cannot tell answers NOT_SUPPORTED.
constexpr uint32_t kGetCardSpace = 0x101;

constexpr uint32_t kReleaseParamsSize = 48;
constexpr uint32_t kTransferModeSize = 4;
constexpr uint32_t kZoomSize = 4;
constexpr uint32_t kValueSize = 4;
constexpr uint32_t kExchangeRecordSize = 10;
constexpr uint8_t kDataItemCameraMode = 0x20;
constexpr uint32_t kShotHandledSize = 8;
constexpr uint32_t kCardSpaceSize = 8;
}  // namespace psCommand

// What became of a shot's pictures, for command 0x100: word 0 of the shot's
// announcements, then the outcome.
struct psShotHandled {
    uint32_t dwShot;
    uint32_t dwOutcome;
};
static_assert(sizeof(psShotHandled) == psCommand::kShotHandledSize);

namespace psShotOutcome {
constexpr uint32_t kNotSaved = 0;   // not on the computer's disk: the camera keeps it
constexpr uint32_t kSaved = 1;      // every picture is safely on disk
constexpr uint32_t kDiscarded = 2;  // a preview: shown, never to be kept
}  // namespace psShotOutcome

// The camera's card, for command 0x101: its free space, and whether the
// shots stay on it once saved (the user keeps them there) or leave it, so
// that only the shot on its way needs room.
struct psCardSpace {
    uint32_t dwFreeKilobytes;
    uint32_t dwKeepsShots;  // 1: every shot of a sequence stays on the card
};
static_assert(sizeof(psCardSpace) == psCommand::kCardSpaceSize);

// The zoom word of commands 11 and 12: bits 0-15 the position, bits 16-31 the
// camera's largest position.
namespace psZoom {
constexpr uint32_t Position(uint32_t word) {
    return word & 0xFFFF;
}
constexpr uint32_t Maximum(uint32_t word) {
    return word >> 16;
}
constexpr uint32_t Make(uint32_t maximum, uint32_t position) {
    return (maximum << 16) | (position & 0xFFFF);
}
}  // namespace psZoom
