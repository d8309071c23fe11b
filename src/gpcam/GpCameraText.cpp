/*
 * Makes library texts fit for fixed fields and for display. CopyToField consults IsUtf8 only when
 * a text must be cut, and then moves the cut back to a character boundary if the text is
 * well-formed. ShownText replaces control bytes one for one, so the length stays the same.
 */
#include "gpcam/GpCameraText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gpcam {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none (a continuation byte, or one UTF-8 never uses).
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = SequenceLength(lead);
        // Comparing with the bytes left keeps the loop below inside the view: 0xE2 with one byte
        // after it needs 3 of 2 and fails.
        if (length == 0 || length > text.size() - i) return false;
        for (size_t k = 1; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        if (length > 1) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
                return false;
        }
        i += length;
    }
    return true;
}

void CopyToField(std::string_view text, char* field, size_t capacity) {
    size_t length = std::min(text.size(), capacity - 1);
    // text[length] is the first byte dropped; a continuation byte there means the cut splits a
    // character. The bytes 61 C3 A9 in a 3-byte field start at length 2, find A9 and back up to 1.
    // Text that is not UTF-8 is cut at the byte limit.
    if (length < text.size() && IsUtf8(text)) {
        while (length > 0 && IsContinuation(static_cast<unsigned char>(text[length]))) --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

std::string ShownText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

}  // namespace gpcam
