// Texts in the JSON the command line prints with --json. Every value is
// built by one of these, so what is printed is valid JSON in valid UTF-8.
#pragma once

#include <string>
#include <utility>
#include <vector>

// `text` as a JSON string, quotes included: made valid UTF-8 first
// (Utf8Text: bytes that are not UTF-8 are read as Latin-1), quote and
// backslash escaped, control characters as \u00XX.
std::string JsonString(const std::string& text);

// `texts` as a JSON array of strings.
std::string JsonStrings(const std::vector<std::string>& texts);

// A number in the shortest form that reads back as the same value; null
// when it is not finite.
std::string JsonNumber(double value);
std::string JsonBool(bool value);
constexpr const char* kJsonNull = "null";

// Names with their values as one JSON object, in the order given; each value
// is a JSON text already (JsonString, JsonNumber, JsonBool, kJsonNull, an
// object or an array).
using JsonMembers = std::vector<std::pair<std::string, std::string>>;
std::string JsonObject(const JsonMembers& members);
