/*
 * Turns single values into JSON text: strings, times, numbers and arrays of strings. What JSON
 * cannot express, or what stands for absent, becomes null.
 */
#include "web/WebJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "timelapse/RecordTime.h"

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, so the bytes of UTF-8 sequences, 0x80 and up, do not compare as below 0x20 and
        // pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonTime(std::time_t t) {
    return t == 0 ? "null" : "\"" + FormatRecordTime(t) + "\"";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // to_chars writes the shortest text that reads back as the same double, with a point whatever
    // the locale.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string JsonStringArray(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + JsonQuote(texts[i]);
    return out + "]";
}
