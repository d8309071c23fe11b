#include "cli/JsonText.h"

#include <cstdio>

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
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

// The attribute lines "Name: value" as the members of a JSON object.
std::string JsonAttributes(const std::string& text) {
    std::string members;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        members += (members.empty() ? "" : ", ") + JsonString(line.substr(0, colon)) + ": " +
                   JsonString(line.substr(colon + 2));
    }
    return "{" + members + "}";
}
