// Texts of outside origin (a camera's owner name and model, a file's name,
// an Exif field) made valid UTF-8 for what the command line prints: these
// cameras write single-byte Latin-1, host paths are UTF-8 as a rule but may
// hold any bytes.
#pragma once

#include <string>
#include <string_view>

// `bytes` as UTF-8: every well-formed UTF-8 sequence as it is (no overlong
// forms, surrogates or code points above U+10FFFF), every other byte read
// as the Latin-1 character of that value.
std::string Utf8Text(std::string_view bytes);
