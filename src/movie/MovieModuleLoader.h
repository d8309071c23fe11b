// Opens the movie module (MovieModule.h) for the front ends, once per
// process, from <executable folder>/SHOTLINKER_MODULE_DIR/movie.so, in the
// build tree as in an installed one.
#pragma once

#include <string>

#include "movie/MovieModule.h"

// Null, with `error` saying why, when the module cannot be opened or is not
// this program's version.
const MovieModuleApi* OpenMovieModule(std::string* error);
std::string MovieModulePath();
