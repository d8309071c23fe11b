// A small strict JSON reader for checking what --json prints: the whole
// text must be one value in valid UTF-8, or parsing fails.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct JsonValue {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
    // Member names in the order they came, to find duplicates.
    std::vector<std::string> names;

    // The member `name`; fails the calling test's expectations when absent.
    const JsonValue& operator[](const std::string& name) const;
};

// The value `text` holds (surrounding white space allowed), or nothing with
// `error` saying where it went wrong.
std::optional<JsonValue> ParseJson(const std::string& text, std::string* error);
