// Texts in the JSON the command line prints with --json.
#pragma once

#include <string>
#include <vector>

// `text` as a JSON string, quotes included: quote and backslash escaped,
// control characters as \u00XX; other bytes pass unchanged (the texts are
// UTF-8 or ASCII).
std::string JsonString(const std::string& text);

// `texts` as a JSON array of strings.
std::string JsonStrings(const std::vector<std::string>& texts);

// The attribute lines "Name: value" of a picture as one JSON object.
std::string JsonAttributes(const std::string& text);
