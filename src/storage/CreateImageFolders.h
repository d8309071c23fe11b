// Creates the folders on an image stem's path before a shot is saved.
#pragma once

#include <string>

// Walks the stem's backslashes from the left and creates each missing folder
// (the last part, IMG_ and the number, is no folder). Prefixes of two
// characters or fewer (a bare drive) are skipped, and a stem that begins
// with a backslash (the current drive's root, or a network path) is neither
// checked nor created. Returns "" on success, else the text for the user.
std::string CreateImageFolders(const std::string& stem);
