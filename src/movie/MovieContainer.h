// The kind of movie a file name asks for, by its extension.
#pragma once

#include <string>

enum class CMovieContainer {
    kMp4,   // H.264, with its index at the front so that browsers play it at once
    kWebm,  // VP9, else VP8
};

// False for a name that ends in neither .mp4 nor .webm (any letter case).
bool ContainerForPath(const std::string& path, CMovieContainer* container);
