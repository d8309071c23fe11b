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
#include "station/CStationRecord.h"

// Free bytes for an unprivileged user on the file system of `folder`; -1
// when it cannot be asked.
long long FreeBytesOf(const std::string& folder);

// The day folders of a station's tree, "<folder>/YYYY/MM/DD", oldest
// first; with `from`, only those of its month and later (the years and
// months before are not listed).
struct CStationDayFolder {
    platform::CLocalDate date;
    std::string strPath;
};
std::vector<CStationDayFolder> StationDayFolders(const std::string& folder,
                                                 const platform::CLocalDate& from = {0, 0, 0});

// Where a removal stopped, kept by the station for its run, so a disk that
// stays full (a removal at every shot) does not read every emptied day's
// record again each time: days up to `emptiedUpTo` hold none of its
// pictures any more, and of `day` (whose record is kept read) the first
// `nShot` shots are done. A fresh cursor walks from the oldest day.
struct CRemovalCursor {
    platform::CLocalDate emptiedUpTo{0, 0, 0};
    platform::CLocalDate day{0, 0, 0};
    CStationDay record;
    size_t nShot = 0;
};

// Removes pictures of the days before `today` (oldest day first, in the
// order their record names them) until `enoughFree()` says so, going on
// from `cursor` and moving it on. Calls `removed(path relative to folder)`
// after each removal and `failed(text)` for a picture that cannot be
// removed (once a run: the cursor passes it). Returns the number removed.
int RemoveOldestPictures(const std::string& folder, const platform::CLocalDate& today,
                         CRemovalCursor& cursor, const std::function<bool()>& enoughFree,
                         const std::function<void(const std::string&)>& removed,
                         const std::function<void(const std::string&)>& failed);
