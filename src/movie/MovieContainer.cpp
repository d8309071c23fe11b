/*
 * Chooses the container by comparing the path's ending without regard to letter case, leaving the
 * result untouched when neither extension fits.
 */
#include "movie/MovieContainer.h"

#include <strings.h>

namespace {

bool EndsWith(const std::string& path, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    // The strict comparison refuses a path that is nothing but the extension.
    return path.size() > length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

}  // namespace

bool ContainerForPath(const std::string& path, CMovieContainer* container) {
    if (EndsWith(path, ".mp4")) {
        *container = CMovieContainer::kMp4;
        return true;
    }
    if (EndsWith(path, ".webm")) {
        *container = CMovieContainer::kWebm;
        return true;
    }
    return false;
}
