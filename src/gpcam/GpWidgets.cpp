/*
 * Gives text access to libgphoto2 configuration widgets, whose values are really strings, ints or
 * floats depending on the widget type. The library's get and set calls take untyped pointers, so
 * each access asks for the type first and passes a variable of the matching kind; a mismatch would
 * not be caught by the compiler. Setting goes through WidgetAccepts, which relies on the choice
 * list or range, and then compares with the current text, so refused or unchanged values do not
 * reach the widget.
 */
#include "gpcam/GpWidgets.h"

#include <gphoto2/gphoto2-result.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "gpcam/CGpCLocale.h"

namespace gpcam {

namespace {

CameraWidgetType TypeOf(CameraWidget* widget) {
    // If the query fails, the type stays a window, which none of the functions here treats as
    // having a value.
    CameraWidgetType type = GP_WIDGET_WINDOW;
    gp_widget_get_type(widget, &type);
    return type;
}

bool IsChoiceType(CameraWidgetType type) {
    return type == GP_WIDGET_MENU || type == GP_WIDGET_RADIO;
}

// A number as strtof reads it in the "C" locale, whatever the caller's
// locale: the whole text or nothing.
std::optional<float> ParseFloat(const std::string& text) {
    // Needed because strtof on empty text leaves `end` at the terminator, which the check below
    // would accept as a complete number 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    locale_t c = CLocaleObject();
    float value = c != nullptr ? strtof_l(text.c_str(), &end, c) : std::strtof(text.c_str(), &end);
    // Trailing characters reject the whole text: "12abc" stops at the "a" and gives nothing, not
    // 12.
    if (end == nullptr || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace

std::string NumberText(double value) {
    char text[32];
    // Six significant digits without trailing zeros: 2.0 gives "2". They also hide the noise of a
    // float widened to double, so a range value of 0.1f reads "0.1".
    std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

CameraWidget* FindWidget(CameraWidget* root, std::initializer_list<const char*> names) {
    if (root == nullptr) return nullptr;
    // Names form the outer loop, so an earlier name wins over a later one wherever the two widgets
    // sit in the tree.
    for (const char* name : names) {
        CameraWidget* child = nullptr;
        if (gp_widget_get_child_by_name(root, name, &child) == GP_OK && child != nullptr)
            return child;
    }
    return nullptr;
}

std::optional<std::string> WidgetText(CameraWidget* widget) {
    if (widget == nullptr) return std::nullopt;
    CameraWidgetType type = TypeOf(widget);
    if (IsChoiceType(type) || type == GP_WIDGET_TEXT) {
        const char* value = nullptr;
        if (gp_widget_get_value(widget, &value) != GP_OK) return std::nullopt;
        // A null value pointer counts as empty text, which stays distinct from nullopt for a
        // failed read.
        return std::string(value != nullptr ? value : "");
    }
    if (type == GP_WIDGET_TOGGLE) {
        int value = 0;
        if (gp_widget_get_value(widget, &value) != GP_OK) return std::nullopt;
        return std::string(value != 0 ? "1" : "0");
    }
    if (type == GP_WIDGET_RANGE) {
        float value = 0;
        if (gp_widget_get_value(widget, &value) != GP_OK) return std::nullopt;
        return NumberText(static_cast<double>(value));
    }
    return std::nullopt;
}

std::vector<std::string> WidgetChoices(CameraWidget* widget) {
    std::vector<std::string> choices;
    if (widget == nullptr || !IsChoiceType(TypeOf(widget))) return choices;
    int count = gp_widget_count_choices(widget);
    for (int i = 0; i < count; ++i) {
        const char* choice = nullptr;
        // Choices that cannot be read are skipped, so a position in the result may be lower than
        // the widget's own choice index.
        if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice != nullptr)
            choices.emplace_back(choice);
    }
    return choices;
}

bool WidgetRange(CameraWidget* widget, float* minimum, float* maximum) {
    if (widget == nullptr || TypeOf(widget) != GP_WIDGET_RANGE) return false;
    float increment = 0;
    return gp_widget_get_range(widget, minimum, maximum, &increment) == GP_OK;
}

bool WidgetAccepts(CameraWidget* widget, const std::string& value) {
    if (widget == nullptr) return false;
    CameraWidgetType type = TypeOf(widget);
    if (IsChoiceType(type)) {
        std::vector<std::string> choices = WidgetChoices(widget);
        return std::find(choices.begin(), choices.end(), value) != choices.end();
    }
    if (type == GP_WIDGET_TEXT) return true;
    if (type == GP_WIDGET_TOGGLE) return value == "0" || value == "1";
    if (type == GP_WIDGET_RANGE) {
        float minimum = 0, maximum = 0;
        std::optional<float> number = ParseFloat(value);
        // The order of the conditions matters: WidgetRange fills both limits before they are
        // compared. A NaN fails the comparisons and is refused.
        return number && WidgetRange(widget, &minimum, &maximum) && *number >= minimum &&
               *number <= maximum;
    }
    return false;
}

bool SetWidgetText(CameraWidget* widget, const std::string& value) {
    // The comparison is between texts, not numbers: a range at 5 reads "5", so "5.0" counts as
    // different and is set again.
    if (!WidgetAccepts(widget, value) || WidgetText(widget) == value) return false;
    CameraWidgetType type = TypeOf(widget);
    // Remains in place if no branch handles the type, so the function then returns false.
    int result = GP_ERROR_NOT_SUPPORTED;
    if (IsChoiceType(type) || type == GP_WIDGET_TEXT) {
        result = gp_widget_set_value(widget, value.c_str());
    } else if (type == GP_WIDGET_TOGGLE) {
        int on = value == "1" ? 1 : 0;
        result = gp_widget_set_value(widget, &on);
    } else if (type == GP_WIDGET_RANGE) {
        // WidgetAccepts has already parsed this text, so the 0.0f stands in for a case that does
        // not arise here.
        float number = ParseFloat(value).value_or(0.0f);
        result = gp_widget_set_value(widget, &number);
    }
    return result == GP_OK;
}

}  // namespace gpcam
