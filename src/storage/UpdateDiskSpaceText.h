// The free-space field of the main window: the free space of the file
// system that holds the base image folder.
#pragma once

#include <string>

#include "storage/IDiskSpaceQuery.h"

// "1,234MB free"; "Invalid drive" for a drive that maps nowhere, a malformed
// name or an unreachable network share; "Disk full?" when the older query
// that stands in for a missing one fails too; "Error: <code>" otherwise.
// A base folder without a drive letter is on the current drive; a network
// folder ("\\server\share\...") is asked about its share.
std::string UpdateDiskSpaceText(const std::string& baseDirectory);
std::string UpdateDiskSpaceText(const std::string& baseDirectory, const IDiskSpaceQuery& query);

// What the queries are asked about: the base folder itself, or its nearest
// folder that exists when it does not exist yet, so that a disk or share
// mounted below the drive's top (a USB disk under the home folder) is
// measured as itself, not as the drive's top; the drive ("C:") when none of
// the folder exists or the drive maps nowhere (so that is what is said);
// "\\server\share\" for a network folder.
std::string DiskSpaceRoot(const std::string& baseDirectory);
