// Texts a camera library hands over (owner, firmware, file names), made fit
// for the program: a fixed field takes no partial UTF-8 character, and a
// text shown to the user carries no control characters (a name could
// otherwise start new lines in a message or drive a terminal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gpcam {

// Copies `text` into `field` (of `capacity` bytes, capacity > 0) with its
// NUL. A text too long is cut; a text in UTF-8 is cut before a character,
// never inside one, so that it stays UTF-8.
void CopyToField(std::string_view text, char* field, size_t capacity);

// Well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool IsUtf8(std::string_view text);

// `text` with every control character (below 0x20, and 0x7F) as '?'.
std::string ShownText(std::string_view text);

}  // namespace gpcam
