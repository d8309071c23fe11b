// The toolkit's own command-line options (Qt's, and its X11 platform's), so
// the window program can refuse every other argument before it starts the
// toolkit: without a display the toolkit aborts as it starts, and a
// mistyped option would get that abort in place of the usage.
#pragma once

// How many arguments the toolkit option at argv[i] takes up (itself and its
// value): 0 when it is no option of the toolkit's. A value-taking option
// given last, without its value, counts as 1: the toolkit says what is
// wrong with it.
int ToolkitOptionLength(int argc, char** argv, int i);
