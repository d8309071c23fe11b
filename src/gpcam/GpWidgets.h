// Small functions over libgphoto2's configuration widgets: a tree that frees
// itself, finding a widget by one of its names, reading and setting its
// value as text whatever its type.
#pragma once

#include <gphoto2/gphoto2-widget.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gpcam {

struct GpWidgetFree {
    void operator()(CameraWidget* root) const { gp_widget_free(root); }
};
using GpWidgetTree = std::unique_ptr<CameraWidget, GpWidgetFree>;

// The first widget below `root` that carries one of the names, tried in
// order; nullptr when there is none.
CameraWidget* FindWidget(CameraWidget* root, std::initializer_list<const char*> names);

// The current value as text: menus, radio buttons and texts as they are, a
// toggle as "0" or "1", a range as its number. nullopt for other types.
std::optional<std::string> WidgetText(CameraWidget* widget);
// The choices of a menu or radio widget; empty for other types.
std::vector<std::string> WidgetChoices(CameraWidget* widget);
// True for a widget that offers `value` (any text for a text widget, a
// number inside the range for a range, "0"/"1" for a toggle).
bool WidgetAccepts(CameraWidget* widget, const std::string& value);
// Sets the value from text when the widget accepts it and it differs from
// the current one. Returns true when the widget was changed.
bool SetWidgetText(CameraWidget* widget, const std::string& value);
// A number as printf's "%g" writes it in the "C" locale (a point, never the
// locale's comma), as the labels of libgphoto2's camera libraries read.
std::string NumberText(double value);
// The range of a range widget.
bool WidgetRange(CameraWidget* widget, float* minimum, float* maximum);

}  // namespace gpcam
