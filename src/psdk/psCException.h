// The SDK's exception family. Every nonzero result code becomes one of these
// value classes (code, source unit, line) through psCheck; wherever control
// returns into a driver, psCallbackResult turns them back into codes.
#pragma once

#include <cstdint>
#include <string>

#include "psdkinc/psErrorCodes.h"

class psCException {
public:
    // Stores the fields (a null unit becomes ""); writes the trace line when
    // the trace switch is on and both unit and line are nonzero.
    psCException(psResult code, const char* unit, int32_t line);

    psResult Code() const { return m_code; }
    const char* Unit() const { return m_pszUnit; }
    int32_t Line() const { return m_nLine; }

private:
    // The two 32-bit fields first, so the record packs into 16 bytes on a
    // 64-bit host too.
    psResult m_code;
    int32_t m_nLine;
    const char* m_pszUnit;
};
static_assert(sizeof(psCException) <= 16);

#define PS_DECLARE_EXCEPTION(Name, Base)                                                \
    class Name : public Base {                                                          \
    public:                                                                             \
        Name(psResult code, const char* unit, int32_t line) : Base(code, unit, line) {} \
    }

PS_DECLARE_EXCEPTION(psCSpecificException, psCException);
PS_DECLARE_EXCEPTION(psCGenericException, psCException);
PS_DECLARE_EXCEPTION(psCMiscException, psCGenericException);
PS_DECLARE_EXCEPTION(psCMemException, psCGenericException);
PS_DECLARE_EXCEPTION(psCFileException, psCGenericException);
PS_DECLARE_EXCEPTION(psCDirException, psCGenericException);
PS_DECLARE_EXCEPTION(psCPropException, psCGenericException);
PS_DECLARE_EXCEPTION(psCParamException, psCGenericException);
PS_DECLARE_EXCEPTION(psCDeviceException, psCGenericException);
PS_DECLARE_EXCEPTION(psCStreamException, psCGenericException);
PS_DECLARE_EXCEPTION(psCCommException, psCGenericException);

#undef PS_DECLARE_EXCEPTION

// Returns at once for 0; otherwise throws the class the code selects.
void psCheck(psResult code, const char* unit, int32_t line);

// Throws the exception for a container failure mask: INVALID_INDEX for bits
// 0x02 or 0x10, MEM_ALLOC_FAILED for 0x08, else INTERNAL_ERROR.
[[noreturn]] void psThrowContainerFailure(uint32_t mask, const char* unit, int32_t line);

// The trace switch (on at start).
void psSetTrace(uint16_t on);
uint16_t psGetTrace();

// The trace text of a code: "[hlsdk generic: STREAM_WRITE_ERROR]" without
// the brackets, i.e. "hlsdk generic: STREAM_WRITE_ERROR".
std::string psDescribeCode(psResult code);

// The text the user sees when a picture could not be received or saved, or
// the camera refused: the texts of the disk's and the connection's failures,
// then the driver's own sentence for its last failure when the program has
// a source for one (psSetDriverFailureText), and a bare code only for a
// failure nobody could name.
std::string psTransferErrorText(psResult code);
// Where the driver's sentence for its last failure comes from ("" for none).
void psSetDriverFailureText(std::string (*source)());

// Runs `work` for a driver callback and returns its result code: 0, the code
// of a psCException, or UNEXPECTED_EXCEPTION for anything else. With
// `stayAwakeForDevice`, a psCDeviceException gives 140 (the event callback).
template <typename Work>
psResult psCallbackResult(Work&& work, bool stayAwakeForDevice = false) noexcept {
    try {
        work();
        return 0;
    } catch (const psCDeviceException& e) {
        return stayAwakeForDevice ? psResult{psErr::DEVICE_STAY_AWAKE} : e.Code();
    } catch (const psCException& e) {
        return e.Code();
    } catch (...) {
        return psErr::Hlsdk(psErr::UNEXPECTED_EXCEPTION);
    }
}
