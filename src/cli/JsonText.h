// Texts in the JSON the command line prints with --json.
#pragma once

#include <string>
#include <utility>
#include <vector>

// `text` as a JSON string, quotes included: quote and backslash escaped,
// control characters as \u00XX; other bytes pass unchanged (the texts are
// UTF-8 or ASCII).
std::string JsonString(const std::string& text);

// `texts` as a JSON array of strings.
std::string JsonStrings(const std::vector<std::string>& texts);

// Names with their texts as one JSON object, in the order given.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;
std::string JsonObject(const JsonMembers& members);

// The attribute lines "Name: value" of a picture as one JSON object.
std::string JsonAttributes(const std::string& text);
