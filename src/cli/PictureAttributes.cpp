/*
 * Turns the dialog's "Label: value" lines into typed attributes and formats those again for the
 * terminal and for JSON. Each line is split at its colon, its label looked up in kForms, and the
 * kind found there decides how the text becomes a JSON value or whether the attribute is dropped.
 * The output functions work only on the resulting list, where a missing entry means that the
 * picture has no such value. A label without a row in the table is still kept, as text under a key
 * made from its words.
 */
#include "cli/PictureAttributes.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "cli/JsonText.h"
#include "cli/TerminalLines.h"

namespace {

// How a value of the attribute text reads as a JSON value.
enum class Kind {
    kText,           // as it is
    kSeconds,        // "1/125 sec", "2 sec"; 0 is no value
    kMeasure,        // a number before its unit ("4.5", "7.0 mm")
    kMeasureOrNone,  // the same, 0 being no value
    kSteps,          // a compensation in thirds: "+1 1/3", "-2/3", "0"
    kIso,            // "100", or a word ("Auto")
    kSwitch,         // "On" or "Off"
    kSize,           // "2272 x 1704"; 0 x 0 is no value
};

// One row ties a label, matched exactly, to its key and to the way its text is read. The order of
// the rows is also the order of the known keys in AttributesJsonMembers.
struct CAttributeForm {
    const char* pszLabel;
    const char* pszKey;
    Kind kind;
};

// The dialog's labels in its order, with their keys.
const CAttributeForm kForms[] = {
    {"Camera Model", "camera_model", Kind::kText},
    {"Firmware", "firmware", Kind::kText},
    {"Owner", "owner", Kind::kText},
    {"Date/Time", "date_time", Kind::kText},
    {"Shutter speed", "shutter_speed", Kind::kSeconds},
    {"Aperture", "aperture", Kind::kMeasureOrNone},
    {"Exposure mode", "exposure_mode", Kind::kText},
    {"Exposure compensation", "exposure_compensation", Kind::kSteps},
    {"Flash", "flash", Kind::kText},
    {"Flash exposure compensation", "flash_compensation", Kind::kSteps},
    {"Metering mode", "metering_mode", Kind::kText},
    {"Shooting mode", "shooting_mode", Kind::kText},
    {"Self-timer", "self_timer", Kind::kMeasure},
    {"ISO", "iso", Kind::kIso},
    {"Focal length", "focal_length", Kind::kMeasureOrNone},
    {"Subject distance", "subject_distance", Kind::kMeasureOrNone},
    {"Image Stabilisation", "image_stabilisation", Kind::kSwitch},
    {"Macro focus", "macro", Kind::kSwitch},
    {"AF mode", "af_mode", Kind::kText},
    {"Image size", "image_width", Kind::kSize},
    {"Image quality", "image_quality", Kind::kText},
    {"White balance", "white_balance", Kind::kText},
    {"Saturation", "saturation", Kind::kText},
    {"Sharpness", "sharpness", Kind::kText},
    {"Contrast", "contrast", Kind::kText},
};
// The height has no row of its own, since the one "Image size" line gives both numbers; code that
// walks the table or the attributes has to treat this key separately.
constexpr const char* kHeightKey = "image_height";

// Compares whole labels with case, so a label spelled differently counts as unknown. The pointer
// leads into the constant table and stays valid.
const CAttributeForm* FormOf(const std::string& label) {
    for (const CAttributeForm& form : kForms)
        if (label == form.pszLabel) return &form;
    return nullptr;
}

// A label no form knows: its words in lower case joined by underscores.
std::string KeyOfLabel(const std::string& label) {
    std::string key;
    for (const char c : label) {
        // The casts matter because isalnum and tolower are undefined for negative values, which a
        // plain char above 0x7F can have.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!key.empty() && key.back() != '_') {
            // A run of other characters gives a single underscore and none at the front: "Lens
            // (max)" becomes "lens_max_", and the loop below takes off the last one. A label
            // without letters or digits ends as "".
            key += '_';
        }
    }
    while (!key.empty() && key.back() == '_') key.pop_back();
    return key;
}

// The number at the start of `text`; false when there is none.
bool LeadingNumber(const std::string& text, double* value) {
    // strtod stops at the first character that does not belong to the number, so "7.0 mm" gives 7
    // and the unit needs no handling. When it reads nothing, end stays at start.
    const char* start = text.c_str();
    char* end = nullptr;
    *value = std::strtod(start, &end);
    return end != start;
}

bool ReadSeconds(const std::string& text, double* seconds) {
    // Fractions need their own branch because strtod would stop at the slash and read "1/125 sec"
    // as 1. Here the 125 is read alone and gives 0.008.
    if (text.compare(0, 2, "1/") == 0) {
        double denominator = 0;
        if (!LeadingNumber(text.substr(2), &denominator) || denominator <= 0) return false;
        *seconds = 1 / denominator;
        return true;
    }
    return LeadingNumber(text, seconds);
}

// "+1 1/3" as 4/3: the sign, whole steps, then a third or two.
bool ReadSteps(const std::string& text, double* steps) {
    if (text == "0") return *steps = 0, true;
    // Apart from "0", a compensation must begin with its sign; any other text is refused, and the
    // caller then keeps it as a JSON string.
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    double whole = 0;
    double thirds = 0;
    std::string rest = text.substr(1);
    // Without a slash there are only whole steps, as in "+2". Clearing rest keeps the fraction
    // tests below from matching.
    if (!rest.empty() && rest.find('/') == std::string::npos) {
        if (!LeadingNumber(rest, &whole)) return false;
        rest.clear();
    } else if (const size_t space = rest.find(' '); space != std::string::npos) {
        // "+1 1/3" is cut at the space into whole 1 and rest "1/3". "-2/3" has no space, so whole
        // stays 0 and rest is the fraction itself.
        if (!LeadingNumber(rest.substr(0, space), &whole)) return false;
        rest = rest.substr(space + 1);
    }
    if (rest == "1/3") thirds = 1;
    if (rest == "2/3") thirds = 2;
    // The sign is applied to the sum, not to the whole steps alone: "-1 2/3" is -(1 + 2/3), about
    // -1.67.
    const double value = whole + thirds / 3;
    *steps = text[0] == '-' ? -value : value;
    return true;
}

// Adds the attribute of one line, or nothing when the picture has no value.
void AddAttribute(const std::string& label, const std::string& text,
                  std::vector<CPictureAttribute>* attributes) {
    const CAttributeForm* form = FormOf(label);
    const std::string key = form ? form->pszKey : KeyOfLabel(label);
    // An attribute without text counts as absent, and a label that yields no key could not be
    // named in the JSON.
    if (text.empty() || key.empty()) return;
    auto add = [&](const std::string& name, const std::string& json) {
        attributes->push_back({name, label, text, json});
    };
    double number = 0;
    // An unknown label is handled as text, so form is not null in the cases of the other kinds,
    // and kMeasureOrNone below can read form->kind.
    switch (form ? form->kind : Kind::kText) {
        case Kind::kText:
            return add(key, JsonString(text));
        case Kind::kSeconds:
            // An exposure time that cannot be read is dropped along with 0, while the other kinds
            // fall back to the text as a JSON string.
            if (!ReadSeconds(text, &number) || number <= 0) return;
            return add(key, JsonNumber(number));
        case Kind::kMeasure:
        case Kind::kMeasureOrNone:
            if (!LeadingNumber(text, &number)) return add(key, JsonString(text));
            // Only the OrNone kind drops a zero. A self-timer of 0 is a real value and stays in
            // the list as the number 0.
            if (number == 0 && form->kind == Kind::kMeasureOrNone) return;
            return add(key, JsonNumber(number));
        case Kind::kSteps:
            if (!ReadSteps(text, &number)) return add(key, JsonString(text));
            return add(key, JsonNumber(number));
        case Kind::kIso:
            // Digits alone make a number; a word such as "Auto" stays a string. The empty text,
            // which would pass this test, was turned away above.
            if (text.find_first_not_of("0123456789") != std::string::npos)
                return add(key, JsonString(text));
            return add(key, JsonNumber(std::atof(text.c_str())));
        case Kind::kSwitch:
            if (text != "On" && text != "Off") return add(key, JsonString(text));
            return add(key, JsonBool(text == "On"));
        case Kind::kSize: {
            // In "2272 x 1704" the separator is found at index 4, so the height is read from index
            // 7, past its three characters.
            const size_t by = text.find(" x ");
            double height = 0;
            if (by == std::string::npos || !LeadingNumber(text, &number) ||
                !LeadingNumber(text.substr(by + 3), &height))
                return add(key, JsonString(text));
            // Both numbers must be 0 for the size to count as missing. Otherwise two attributes
            // are added, width first, with the same label and text.
            if (number == 0 && height == 0) return;
            add(key, JsonNumber(number));
            return add(kHeightKey, JsonNumber(height));
        }
    }
}

// Returns the first attribute with the key, or null. The pointer leads into the vector and holds
// only until the vector is changed.
const CPictureAttribute* Find(const std::vector<CPictureAttribute>& attributes,
                              const std::string& key) {
    for (const CPictureAttribute& attribute : attributes)
        if (attribute.strKey == key) return &attribute;
    return nullptr;
}

}  // namespace

std::vector<CPictureAttribute> PictureAttributes(const std::string& attributeText) {
    std::vector<CPictureAttribute> attributes;
    const std::string text = TerminalLines(attributeText);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line has no line end, since TerminalLines removes the final one. It runs to the
        // end of the text, and start then lies past the size, which ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Only the first colon divides label and value, so a time such as 12:30:05 in the value
        // stays whole. Lines without a colon are skipped.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Nothing but spaces after the colon gives npos, which is passed on as an empty text and
        // so adds no attribute.
        const size_t value = line.find_first_not_of(' ', colon + 1);
        AddAttribute(line.substr(0, colon),
                     value == std::string::npos ? std::string() : line.substr(value), &attributes);
    }
    // The flash compensation is the flash's: without a flash mode it is none.
    if (!Find(attributes, "flash"))
        std::erase_if(attributes, [](const CPictureAttribute& attribute) {
            return attribute.strKey == "flash_compensation";
        });
    return attributes;
}

std::string PresentAttributeLines(const std::vector<CPictureAttribute>& attributes) {
    std::string lines;
    for (const CPictureAttribute& attribute : attributes) {
        if (attribute.strKey == kHeightKey) continue;  // shown with the width
        lines += (lines.empty() ? "" : "\n") + attribute.strLabel + ": " + attribute.strText;
    }
    return lines;
}

std::string AttributeSummary(const std::vector<CPictureAttribute>& attributes) {
    const CPictureAttribute* speed = Find(attributes, "shutter_speed");
    const CPictureAttribute* aperture = Find(attributes, "aperture");
    std::string summary = speed ? speed->strText : "";
    // The comma depends on the summary so far: an aperture without a shutter speed gives "f/4.5"
    // with nothing before it.
    if (aperture) summary += (summary.empty() ? "f/" : ", f/") + aperture->strText;
    return summary;
}

std::string AttributesJsonMembers(const std::vector<CPictureAttribute>& attributes) {
    JsonMembers values;
    JsonMembers labels;
    // Fills both objects in step, so they have the same keys in the same order; an attribute the
    // picture lacks is null among the values but keeps its label.
    auto add = [&](const std::string& key, const std::string& label) {
        const CPictureAttribute* attribute = Find(attributes, key);
        values.emplace_back(key, attribute ? attribute->strJson : kJsonNull);
        labels.emplace_back(key, JsonString(label));
    };
    for (const CAttributeForm& form : kForms) {
        add(form.pszKey, form.pszLabel);
        // The height follows the width directly and shares its label, as the table has one row for
        // both.
        if (form.kind == Kind::kSize) add(kHeightKey, form.pszLabel);
    }
    // Attributes whose label has no row come after the known keys, in the order they were read.
    for (const CPictureAttribute& attribute : attributes)
        if (!FormOf(attribute.strLabel)) add(attribute.strKey, attribute.strLabel);
    return "\"attributes\": " + JsonObject(values) + ", \"labels\": " + JsonObject(labels);
}
