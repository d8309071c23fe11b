#include "gpcam/GpZoom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gpcam/GpLabelNumber.h"
#include "gpcam/GpWidgets.h"

namespace gpcam {

namespace {

CameraWidget* ZoomWidget(CameraWidget* root) {
    return FindWidget(root, {"zoom"});
}

// A position as the zoom word holds it: rounded, within its 16 bits.
uint32_t WordPosition(double position) {
    return uint32_t(std::lround(std::clamp(position, 0.0, double(kMaxZoomPosition))));
}

uint32_t MaximumOf(CameraWidget* widget, uint32_t modelMaximum) {
    float minimum = 0, maximum = 0;
    if (WidgetRange(widget, &minimum, &maximum) && maximum >= 0) return WordPosition(maximum);
    return std::min(modelMaximum, kMaxZoomPosition);
}

}  // namespace

std::optional<GpZoomState> ReadZoom(CameraWidget* root, uint32_t modelMaximum) {
    CameraWidget* widget = ZoomWidget(root);
    std::optional<std::string> text = WidgetText(widget);
    if (!text) return std::nullopt;
    std::optional<double> position = ParseLabelNumber(*text);
    // Anything from -0.5 rounds to the wide end (a menu's "-0.4" is what
    // WriteZoom may choose for position 0); below that is no position.
    if (!position || !(*position >= -0.5)) return std::nullopt;
    // A library may show a position past the lens's last one (or past what
    // the word can carry); the program is told the nearest it can use.
    uint32_t maximum = MaximumOf(widget, modelMaximum);
    uint32_t at = WordPosition(*position);
    return GpZoomState{maximum > 0 ? std::min(at, maximum) : at, maximum};
}

bool WriteZoom(CameraWidget* root, uint32_t position, uint32_t modelMaximum, bool* changed) {
    *changed = false;
    CameraWidget* widget = ZoomWidget(root);
    if (widget == nullptr) return false;
    uint32_t maximum = MaximumOf(widget, modelMaximum);
    if (maximum > 0) position = std::min(position, maximum);
    std::vector<std::string> offered = WidgetChoices(widget);
    std::string value = std::to_string(position);
    if (!offered.empty()) {
        int nearest = NearestLabel(offered, double(position), 0.5, false);
        if (nearest < 0) return false;
        value = offered[size_t(nearest)];
    }
    if (!WidgetAccepts(widget, value)) return false;
    *changed = SetWidgetText(widget, value);
    return true;
}

}  // namespace gpcam
