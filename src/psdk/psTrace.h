// The debug trace of SDK failures: one line per exception raised with a
// source unit and line, through the platform's debugger output.
#pragma once

#include <cstdint>

#include "psdkinc/psTypes.h"

// The component's name ("hlsdk"), or null for a number without one.
const char* psComponentName(uint32_t component);
// The name of a generic error number ("STREAM_WRITE_ERROR"), or null.
const char* psGenericErrorName(uint32_t number);

// Writes "\npsError [<component> <kind>: <error>]  <unit> line <line>\n"
// when the trace switch is on.
void psWriteTrace(psResult code, const char* unit, int32_t line);
