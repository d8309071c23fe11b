// The folder a path stands in, or its nearest ancestor that exists when it
// does not exist (yet): the folder check and the free-space figure look
// there, on the file system the pictures will land on.
#pragma once

#include <string>

// `folder` is a drive path ("C:\a\b", final separators allowed); returns it
// or its nearest existing ancestor ("C:\a", "C:" for the top of the drive),
// without final separators; "" when not even the drive's top exists.
std::string NearestExistingFolder(const std::string& folder);

// `path` without its final separators ("C:\a\" -> "C:\a", "C:\" -> "C:").
std::string WithoutFinalSeparators(std::string path);
