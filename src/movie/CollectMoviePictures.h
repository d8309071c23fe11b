// The pictures a movie's sources name, in the movie's order: a time-lapse
// or station record's saved shots in shot order (a JPEG shot's .jpg, a raw shot's .crw, never
// its .thm thumbnail), a folder's pictures (.jpg, .jpeg, .crw, any letter
// case, below every level, hidden files and temporaries left out) in the
// order of their paths, which is the order they were taken in the dated
// tree, and picture files as they are given.
#pragma once

#include <string>
#include <vector>

#include "movie/CMoviePicture.h"

// False, with `error` naming the source, for a source that does not exist,
// cannot be read, or starts as a record and is none.
bool CollectMoviePictures(const std::vector<std::string>& sources,
                          std::vector<CMoviePicture>* pictures, std::string* error);
