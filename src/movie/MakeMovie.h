// Makes a movie from pictures: collects them from the sources (records,
// folders, files), keeps those within the time bounds, fits them into the
// movie's size, evens their brightness when asked, and encodes them, into a
// temporary file that takes the movie's name only when the movie is whole.
// Pictures that cannot be read or decoded are skipped and counted; the
// movie fails only when none can be.
#pragma once

#include <string>

#include "movie/CMovieRequest.h"
#include "movie/IMovieProgress.h"

CMovieVerdict MakeMovie(const CMovieRequest& request, IMovieProgress& progress,
                        CMovieOutcome* outcome, std::string* error);
