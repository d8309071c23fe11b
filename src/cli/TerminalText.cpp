/*
 * Filters a text for the terminal one code point at a time. Utf8Text runs first, so the helpers
 * can rely on well-formed sequences and check nothing themselves.
 */
#include "cli/TerminalText.h"

#include "cli/Utf8Text.h"

namespace {

// The code point of the well-formed UTF-8 sequence of `length` bytes at `p`.
char32_t CodePointAt(const char* p, size_t length) {
    const auto byte = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    if (length == 1) return byte(0);
    // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E2 80 AE gives 2,
    // then 0x80, then U+202E.
    char32_t point = byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) point = (point << 6) | (byte(i) & 0x3F);
    return point;
}

// The lead byte alone tells the length, which holds only for well-formed text.
size_t LengthOf(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool TakesTerminalAsCommand(char32_t point) {
    if (point == '\n' || point == '\t') return false;
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string TerminalText(std::string_view text) {
    const std::string utf8 = Utf8Text(text);
    std::string safe;
    safe.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = LengthOf(static_cast<unsigned char>(utf8[i]));
        const char32_t point = CodePointAt(utf8.data() + i, length);
        // Only the CR is skipped here; the LF is copied on the next pass. A CR without LF becomes
        // '?'.
        if (point == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (TakesTerminalAsCommand(point))
            safe += '?';
        else
            safe.append(utf8, i, length);
        i += length;
    }
    return safe;
}
