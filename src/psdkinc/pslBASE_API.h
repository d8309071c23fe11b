// The driver object that the setup library loads, and its table of
// operations. Each operation returns a result code, 0 for success. Slots the
// program does not use are present so that positions match the table.
#pragma once

#include <cstddef>

#include "psdkinc/psEvents.h"
#include "psdkinc/psRecords.h"
#include "psdkinc/pslStream.h"

struct pslBASE_API;

// Called by the driver for every camera event, on the owner window's thread.
// Returns 0 when handled, else a result code the driver receives (140 keeps a
// camera that is about to shut down awake).
using psEventCallback = psResult (*)(uint32_t eventCode, const void* eventData, uint32_t dataSize,
                                     void* context);

using pslUnusedOp = psResult (*)(pslBASE_API* self);

struct pslDriverOps {
    // 0: fill the caller's 888-byte identity buffer (model name from byte 4).
    psResult (*Identify)(pslBASE_API* self, psHandle hCamera, psIdentity* identity);
    pslUnusedOp unused1;
    // 2: open the port, start delivering events, return the connection handle.
    psResult (*Open)(pslBASE_API* self, const psPortDescrip* port, psEventCallback callback,
                     void* context, psHandle* phCamera);
    // 3: show the camera's own settings window.
    psResult (*SettingsDialog)(pslBASE_API* self, psHandle hCamera, psWindowHandle* owner);
    pslUnusedOp unused4_9[6];
    // 10: close the connection; events stop.
    psResult (*Close)(pslBASE_API* self, psHandle hCamera);
    pslUnusedOp unused11_18[8];
    // 19: query an item; 7 gives the capability flags (psCapability).
    psResult (*Query)(pslBASE_API* self, psHandle hCamera, uint32_t item, uint32_t* value);
    pslUnusedOp unused20_22[3];
    // 23: a Control command (psCommand) with its input and output data.
    psResult (*Control)(pslBASE_API* self, psHandle hCamera, uint32_t command, uint32_t inSize,
                        const void* inData, uint32_t outSize, void* outData);
    pslUnusedOp unused24;
    // 25: write one announced picture into the sink (data kind 1 thumbnail,
    // 2 full view; word 0 of the announcement's data).
    psResult (*GetReleaseData)(pslBASE_API* self, psHandle hCamera, uint32_t dataKind,
                               uint32_t dataWord, pslStream* sink);
};

namespace psDriverSlot {
constexpr size_t kIdentify = 0;
constexpr size_t kOpen = 2;
constexpr size_t kSettingsDialog = 3;
constexpr size_t kClose = 10;
constexpr size_t kQuery = 19;
constexpr size_t kControl = 23;
constexpr size_t kGetReleaseData = 25;
constexpr size_t kCount = 26;
}  // namespace psDriverSlot

static_assert(offsetof(pslDriverOps, Identify) == psDriverSlot::kIdentify * sizeof(void*));
static_assert(offsetof(pslDriverOps, Open) == psDriverSlot::kOpen * sizeof(void*));
static_assert(offsetof(pslDriverOps, SettingsDialog) ==
              psDriverSlot::kSettingsDialog * sizeof(void*));
static_assert(offsetof(pslDriverOps, Close) == psDriverSlot::kClose * sizeof(void*));
static_assert(offsetof(pslDriverOps, Query) == psDriverSlot::kQuery * sizeof(void*));
static_assert(offsetof(pslDriverOps, Control) == psDriverSlot::kControl * sizeof(void*));
static_assert(offsetof(pslDriverOps, GetReleaseData) ==
              psDriverSlot::kGetReleaseData * sizeof(void*));
static_assert(sizeof(pslDriverOps) == psDriverSlot::kCount * sizeof(void*));

// Points every slot the program does not call at `unused`, so that a
// driver's table has no empty entry.
inline void psFillUnusedSlots(pslDriverOps& ops, pslUnusedOp unused) {
    ops.unused1 = unused;
    for (pslUnusedOp& op : ops.unused4_9) op = unused;
    for (pslUnusedOp& op : ops.unused11_18) op = unused;
    for (pslUnusedOp& op : ops.unused20_22) op = unused;
    ops.unused24 = unused;
}

// A driver object starts with its table; implementations put their own state
// behind it.
struct pslBASE_API {
    const pslDriverOps* pOps;
};
