// One picture a movie is made of.
#pragma once

#include <ctime>
#include <string>

struct CMoviePicture {
    std::string path;  // host path
    // When it was taken; known from the start for a record's pictures, read
    // from the picture (ReadPictureTime) for the others when it matters.
    std::time_t tTaken = 0;
    bool bTimeKnown = false;
};
