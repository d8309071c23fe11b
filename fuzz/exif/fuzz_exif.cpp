// Any bytes as a received picture: the Exif reader either describes it or
// throws ExifException, never reads outside the bytes, and describes the
// same bytes the same way every time. Its text is a list of well-formed
// "Label: value" lines, none with a control character (a camera's strings
// reach a terminal), and every byte of it that is not plain ASCII comes from
// the picture: the bytes are parsed inside a larger buffer whose margins hold
// a byte the picture lacks, and that byte must never show up in the text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "imaging/CExifAttributes.h"

namespace {

struct Description {
    std::string text;
    std::string summary;
    bool operator==(const Description&) const = default;
};

std::optional<Description> Describe(const uint8_t* data, size_t size) {
    try {
        const CExifAttributes attributes(data, static_cast<uint32_t>(size));
        return Description{attributes.GetAttributeText(), attributes.GetSummaryText()};
    } catch (const ExifException&) {
        return std::nullopt;
    }
}

bool IsLabelChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '/' || c == '-';
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// "Label: value": a capitalised label of letters, spaces, '/' and '-', then
// a value without control characters.
bool WellFormedLine(const std::string& line) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || colon == 0 || line[0] < 'A' || line[0] > 'Z') return false;
    if (!std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), IsLabelChar))
        return false;
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

bool WellFormedText(const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (!WellFormedLine(text.substr(start, end - start))) return false;
        if (end == std::string::npos) return true;
        start = end + 2;
    }
}

// A byte of 0x80 and above that the input lacks, if there is one.
std::optional<uint8_t> ByteNotIn(const uint8_t* data, size_t size) {
    std::array<bool, 256> present{};
    for (size_t i = 0; i < size; ++i) present[data[i]] = true;
    for (int b = 0xFF; b >= 0x80; --b)
        if (!present[static_cast<size_t>(b)]) return static_cast<uint8_t>(b);
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) return 0;
    const std::optional<Description> first = Describe(data, size);
    if (first != Describe(data, size)) __builtin_trap();
    if (!first) return 0;
    if (first->text.rfind("Camera Model: ", 0) != 0 || !WellFormedText(first->text))
        __builtin_trap();
    if (first->summary.find(", f/") == std::string::npos ||
        first->summary.find('\n') != std::string::npos)
        __builtin_trap();

    const std::optional<uint8_t> marker = ByteNotIn(data, size);
    if (!marker) return 0;
    constexpr size_t kMargin = 4096;
    std::vector<uint8_t> padded(kMargin + size + kMargin, *marker);
    if (size > 0) std::memcpy(padded.data() + kMargin, data, size);
    const std::optional<Description> inside = Describe(padded.data() + kMargin, size);
    if (inside != first) __builtin_trap();
    if (inside->text.find(static_cast<char>(*marker)) != std::string::npos) __builtin_trap();
    return 0;
}
