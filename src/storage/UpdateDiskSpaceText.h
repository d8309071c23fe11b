// The free-space field of the main window: the free space of the drive that
// holds the base image folder.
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

// The root that the queries are asked about: "C:" for "C:\Images\2001",
// "\\server\share\" for a network folder, "" for a folder without a drive.
std::string DiskSpaceRoot(const std::string& baseDirectory);
