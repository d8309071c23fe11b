// A picture's attributes for the command line, read from the attribute text
// of the Image Attributes dialog ("Label: value" lines): each with a stable
// snake_case key and a typed value, and without the values the picture does
// not have (an empty text, an aperture, exposure time, focal length, subject
// distance or image size of 0, which the dialog shows as 0).
#pragma once

#include <string>
#include <vector>

struct CPictureAttribute {
    std::string strKey;    // "aperture"
    std::string strLabel;  // "Aperture", as the dialog labels it
    std::string strText;   // "4.5", as the dialog shows it
    std::string strJson;   // 4.5: a JSON number, boolean or string
};

// The attributes the picture has, in the dialog's order. An image size is
// two attributes, image_width and image_height, each labelled "Image size"
// and shown as the whole size.
std::vector<CPictureAttribute> PictureAttributes(const std::string& attributeText);

// The lines "Label: value" of the attributes the picture has, LF line ends,
// no final one.
std::string PresentAttributeLines(const std::vector<CPictureAttribute>& attributes);

// "1/125 sec, f/4.5" from the attributes; only the part the picture has, ""
// when it has neither.
std::string AttributeSummary(const std::vector<CPictureAttribute>& attributes);

// The JSON members "attributes" (every known key, null when the picture does
// not have it; keys of unknown labels too) and "labels" (key: label), as
// text to put into an object: "\"attributes\": {...}, \"labels\": {...}".
std::string AttributesJsonMembers(const std::vector<CPictureAttribute>& attributes);
