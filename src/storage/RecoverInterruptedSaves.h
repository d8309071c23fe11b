// Deals with what a killed run left in an image folder.
#pragma once

#include <string>

// Every temporary picture file in `folder` (ending with a backslash) whose
// writing process has ended is treated as a save that failed part-way: its
// bytes are kept as the picture name plus ".partial", an empty one is
// removed. Temporaries of running processes, this one included, are left to
// them. Returns how many were dealt with.
int RecoverInterruptedSaves(const std::string& folder);
