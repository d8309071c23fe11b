/*
 * Builds JSON text by plain concatenation. Names and values alike go through JsonString, which the
 * array and object builders call for each element; JsonAttributes splits its lines into pairs and
 * hands them to JsonObject.
 */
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
    // Each added element has at least its two quotes, so this is empty only before the first one.
    std::string elements;
    for (const std::string& text : texts)
        elements += (elements.empty() ? "" : ", ") + JsonString(text);
    return "[" + elements + "]";
}

std::string JsonObject(const JsonMembers& members) {
    std::string text;
    for (const auto& [name, value] : members)
        text += (text.empty() ? "" : ", ") + JsonString(name) + ": " + JsonString(value);
    return "{" + text + "}";
}

std::string JsonAttributes(const std::string& text) {
    JsonMembers members;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        // Only the first ": " splits, so a value may contain another.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        members.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return JsonObject(members);
}
