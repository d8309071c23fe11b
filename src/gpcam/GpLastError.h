// The explanation of the most recent failure of this backend, for the
// program to show next to its own message ("Error connecting to camera" says
// nothing about a camera that another program holds).
#pragma once

#include <string>

namespace gpcam {

// The text of the most recent failing call of this backend, empty when none
// failed since the last successful connection. Asking for a serial port,
// which this backend never serves, leaves it alone, so the reason of the
// USB attempt survives the program's retry on the serial port kind.
std::string LastErrorText();

void SetLastErrorText(const std::string& text);
void ClearLastErrorText();

}  // namespace gpcam
