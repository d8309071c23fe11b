// Any bytes as a received picture: the Exif reader either describes it or
// throws ExifException, and never reads outside the bytes.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "imaging/CExifAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) return 0;
    try {
        const CExifAttributes attributes(data, static_cast<uint32_t>(size));
        const std::string text = attributes.GetAttributeText();
        const std::string summary = attributes.GetSummaryText();
        if (text.rfind("Camera Model: ", 0) != 0 || summary.find(", f/") == std::string::npos) {
            __builtin_trap();
        }
    } catch (const ExifException&) {
    }
    return 0;
}
