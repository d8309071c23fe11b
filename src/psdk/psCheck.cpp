/*
 * Turns result codes into typed exceptions. psCheck lets 0 pass, raises specific codes as one
 * class and leaves the rest to ThrowGenericFor, which picks a class by the code's number.
 * psThrowContainerFailure starts from a mask of failure bits instead.
 */
#include "psdk/psCException.h"

namespace {

[[noreturn]] void ThrowGenericFor(psResult code, const char* unit, int32_t line) {
    const uint32_t n = psErr::NumberOf(code);
    // Has to come before the next test, since 3 and 4 also lie within 1 to 31.
    if (n == 3 || n == 4) throw psCMemException(code, unit, line);
    if (n >= 1 && n <= 31) throw psCMiscException(code, unit, line);
    if (n >= 32 && n <= 63) throw psCFileException(code, unit, line);
    if (n >= 64 && n <= 79) throw psCDirException(code, unit, line);
    if (n >= 80 && n <= 95) throw psCPropException(code, unit, line);
    if (n >= 96 && n <= 127) throw psCParamException(code, unit, line);
    if (n >= 128 && n <= 159) throw psCDeviceException(code, unit, line);
    if (n >= 160 && n <= 191) throw psCStreamException(code, unit, line);
    if (n >= 192 && n <= 229) throw psCCommException(code, unit, line);
    // No range: the code alone travels, without unit, line or trace.
    throw psCException(code, nullptr, 0);
}

}  // namespace

void psCheck(psResult code, const char* unit, int32_t line) {
    if (code == 0) return;
    if (psErr::IsSpecific(code)) throw psCSpecificException(code, unit, line);
    ThrowGenericFor(code, unit, line);
}

void psThrowContainerFailure(uint32_t mask, const char* unit, int32_t line) {
    // The index bits win over the memory bit: mask 0x18 raises INVALID_INDEX. A mask with none of
    // the three bits, even 0, ends in INTERNAL_ERROR, so this function never returns.
    if (mask & (0x02 | 0x10))
        throw psCParamException(psErr::Hlsdk(psErr::INVALID_INDEX), unit, line);
    if (mask & 0x08) throw psCMemException(psErr::Hlsdk(psErr::MEM_ALLOC_FAILED), unit, line);
    throw psCException(psErr::Hlsdk(psErr::INTERNAL_ERROR), unit, line);
}
