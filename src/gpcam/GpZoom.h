// The zoom word of Control commands 11 and 12 over a camera library's
// "zoom" widget. The canon library shows the lens position as a number in
// a text widget without its range, so the largest position comes from the
// model when the widget has no range of its own.
#pragma once

#include <gphoto2/gphoto2-widget.h>

#include <cstdint>
#include <optional>

namespace gpcam {

// The zoom word carries a position and the largest one in 16 bits each.
constexpr uint32_t kMaxZoomPosition = 0xFFFF;

struct GpZoomState {
    uint32_t nPosition;  // at most nMaximum when that is known
    uint32_t nMaximum;   // 0 when neither the widget nor the model tells
};

// nullopt when the camera has no zoom widget or its value is no number.
std::optional<GpZoomState> ReadZoom(CameraWidget* root, uint32_t modelMaximum);
// Sets the position, held within the largest position when that is known.
// False when there is no zoom widget or it refuses the value.
bool WriteZoom(CameraWidget* root, uint32_t position, uint32_t modelMaximum, bool* changed);

}  // namespace gpcam
