// The storage floor: the free space of the picture folder's own file system
// kept at keep_free or more. With remove_oldest the oldest days' pictures
// go first, and only pictures the station's own records name as saved:
// never another file, never a picture of today, never the records
// themselves. Each removal is told to the caller, which records it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"

// Free bytes for an unprivileged user on the file system of `folder`; -1
// when it cannot be asked.
long long FreeBytesOf(const std::string& folder);

// The day folders of a station's tree, "<folder>/YYYY/MM/DD", oldest
// first.
struct CStationDayFolder {
    platform::LocalDate date;
    std::string strPath;
};
std::vector<CStationDayFolder> StationDayFolders(const std::string& folder);

// Removes pictures of the days before `today` (oldest day first, in the
// order their record names them) until `enoughFree()` says so. Calls
// `removed(path relative to folder)` after each removal and `failed(text)`
// for a picture that cannot be removed. Returns the number removed.
int RemoveOldestPictures(const std::string& folder, const platform::LocalDate& today,
                         const std::function<bool()>& enoughFree,
                         const std::function<void(const std::string&)>& removed,
                         const std::function<void(const std::string&)>& failed);
