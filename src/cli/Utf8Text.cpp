/*
 * Walks the bytes from the front, copying each well-formed sequence whole and rewriting any other
 * byte as two bytes. A failed sequence uses up only its first byte, so the bytes after it are
 * tried afresh.
 */
#include "cli/Utf8Text.h"

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t SequenceAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upwards would pass U+10FFFF.
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC2 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF5 ? 4
                                        : 0;
    if (length == 0 || length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if (!IsContinuation(static_cast<unsigned char>(text[k]))) return 0;
    // The second byte has narrower bounds after four leads: E0 and F0 exclude overlong forms, ED
    // surrogates, F4 points above U+10FFFF.
    if (length > 2) {
        const auto second = static_cast<unsigned char>(text[1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
    }
    return length;
}

}  // namespace

std::string Utf8Text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const size_t length = SequenceAt(bytes);
        if (length > 0) {
            text.append(bytes.data(), length);
            bytes.remove_prefix(length);
            continue;
        }
        const auto latin1 = static_cast<unsigned char>(bytes[0]);
        // Only bytes from 0x80 up get here, so two bytes suffice: 0xE9 becomes C3 A9.
        text += static_cast<char>(0xC0 | (latin1 >> 6));
        text += static_cast<char>(0x80 | (latin1 & 0x3F));
        bytes.remove_prefix(1);
    }
    return text;
}
