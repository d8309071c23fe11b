// Replaces the published picture (latest.jpg) with a copy of the picture
// just saved, atomically: the copy is written beside it under a temporary
// name, synced, and renamed over it, so a reader opens the old picture or
// the new one, whole, and never finds none.
#pragma once

#include <string>

// False, with `error`, when the copy cannot be written (the old picture
// then stays as it was, and no temporary file is left).
bool PublishLatest(const std::string& picture, const std::string& latest, std::string* error);
