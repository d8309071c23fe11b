/*
 * Turns a result code into readable text and, while a process-wide switch is nonzero, sends it to
 * the debugger output. A code splits into component, kind and error number; component and error
 * are looked up in the name tables and fall back to numbers. The switch starts on and silences
 * only the trace, not psDescribeCode.
 */
#include "psdk/psTrace.h"

#include <atomic>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "psdk/psCException.h"
#include "psdkinc/psErrorCodes.h"

namespace {

// Written only before use and read from any thread: atomic, so the reads
// need no lock.
std::atomic<uint16_t> g_traceSwitch{1};

// The result points at a string literal in the table, so callers need not free or copy it.
template <size_t N>
const char* NameOf(const psErr::psCodeName (&names)[N], uint32_t number) {
    for (const psErr::psCodeName& entry : names)
        if (entry.nNumber == number) return entry.pszName;
    return nullptr;
}

std::string ComponentText(psResult code) {
    const uint32_t component = psErr::ComponentOf(code);
    if (const char* name = psComponentName(component)) return name;
    char text[32];
    std::snprintf(text, sizeof text, "component %d", static_cast<int>(component));
    return text;
}

const char* KindText(psResult code) {
    return psErr::IsSpecific(code) ? "specific" : "generic";
}

// Only generic codes of a named component have error names.
std::string ErrorText(psResult code) {
    const uint32_t number = psErr::NumberOf(code);
    if (!psErr::IsSpecific(code) && psComponentName(psErr::ComponentOf(code)))
        if (const char* name = psGenericErrorName(number)) return name;
    // For example, 0x030000A8 gives STREAM_WRITE_ERROR, but 0x030000AA (170, not in the table)
    // gives "error 0x00aa".
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%04x", number);
    return text;
}

}  // namespace

const char* psComponentName(uint32_t component) {
    return NameOf(psErr::kComponentNames, component);
}

const char* psGenericErrorName(uint32_t number) {
    return NameOf(psErr::kGenericErrorNames, number);
}

void psSetTrace(uint16_t on) {
    g_traceSwitch.store(on, std::memory_order_relaxed);
}

uint16_t psGetTrace() {
    return g_traceSwitch.load(std::memory_order_relaxed);
}

std::string psDescribeCode(psResult code) {
    return ComponentText(code) + " " + KindText(code) + ": " + ErrorText(code);
}

void psWriteTrace(psResult code, const char* unit, int32_t line) {
    if (psGetTrace() == 0) return;
    char buffer[256];
    // The temporary strings live until this call ends, so their c_str() pointers stay valid; text
    // beyond 255 characters is cut.
    std::snprintf(buffer, sizeof buffer, "\npsError [%s %s: %s]  %s line %ld\n",
                  ComponentText(code).c_str(), KindText(code), ErrorText(code).c_str(),
                  unit ? unit : "", static_cast<long>(line));
    platform::OutputDebugString(buffer);
}
