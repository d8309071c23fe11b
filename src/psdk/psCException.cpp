/*
 * Traces result codes as exceptions are built and words them for the user. The text comes from
 * fixed sentences first, then the installed source, then the code in hex.
 */
#include "psdk/psCException.h"

#include <cstdio>

#include "psdk/psTrace.h"

// Keeps the unit pointer without copying the text, so it must outlive the exception, as a string
// literal does.
psCException::psCException(psResult code, const char* unit, int32_t line)
    : m_code(code), m_nLine(line), m_pszUnit(unit ? unit : "") {
    if (unit != nullptr && line != 0) psWriteTrace(code, unit, line);
}

namespace {

std::string (*g_driverFailureText)() = nullptr;

}  // namespace

void psSetDriverFailureText(std::string (*source)()) {
    g_driverFailureText = source;
}

std::string psTransferErrorText(psResult code) {
    switch (psErr::NumberOf(code)) {
        case psErr::STREAM_OPEN_ERROR:
            return "Error: unable to write image to disk\n";
        case psErr::STREAM_WRITE_ERROR:
        case psErr::FILE_DISK_FULL_ERROR:
            return "Error: disk full\n";
        case psErr::COMM_DISCONNECTED:
            // The words the camera's own "USB connection lost" event has.
            return "USB connection to camera lost.";
        default: {
            if (g_driverFailureText != nullptr) {
                // An empty answer means the source has nothing to say, so the bare code is used.
                std::string said = g_driverFailureText();
                if (!said.empty()) return said;
            }
            char text[64];
            std::snprintf(text, sizeof text, "PowerShot SDK Exception (0x%08x)", code);
            return text;
        }
    }
}
