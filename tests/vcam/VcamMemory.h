// What the camera holds in its own memory while it stays switched on: the
// settings block, the zoom position, the owner name, the transfer mode,
// whether the USB handshake has run, and the number of the last picture it
// took. Every process that opens the camera meets the same camera, so this
// lives in a file (camera.conf "state", in the camera's folder) that each
// connection reads and every change writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "psdkinc/psReleaseParams.h"

namespace vcam {

struct CVcamMemory {
    psReleaseParams m_block{};
    uint32_t m_nZoom = 0;
    std::string m_strOwner;
    uint32_t m_nTransferMode = 0;
    bool m_bWoken = false;  // the handshake has run since power-on
    int m_nLastNumber = 0;  // the last picture number used, 0 for none yet
};

// The memory written at `path`, or nothing when there is none (a camera
// switched on for the first time) or it cannot be read whole.
std::optional<CVcamMemory> LoadMemory(const std::string& path);
void SaveMemory(const std::string& path, const CVcamMemory& memory);

}  // namespace vcam
