/*
 * Builds JSON by joining strings, with no document tree between. Strings, array elements and
 * member names pass through the escaping of JsonString, while JsonObject puts member values in
 * unchanged, so callers must finish each value first.
 */
#include "cli/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/Utf8Text.h"

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : Utf8Text(text)) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string JsonStrings(const std::vector<std::string>& texts) {
    std::string elements;
    for (const std::string& text : texts)
        elements += (elements.empty() ? "" : ", ") + JsonString(text);
    return "[" + elements + "]";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return kJsonNull;
    char digits[32];
    // to_chars ignores the locale, so the decimal sign stays a point, and writes no final null,
    // hence the length from written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

std::string JsonBool(bool value) {
    return value ? "true" : "false";
}

std::string JsonObject(const JsonMembers& members) {
    std::string text;
    for (const auto& [name, value] : members)
        text += (text.empty() ? "" : ", ") + JsonString(name) + ": " + value;
    return "{" + text + "}";
}
