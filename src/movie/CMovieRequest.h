// What a movie is made of and how: the command line's `movie` arguments,
// the station's day, the Shots window's choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CMovieRequest {
    // Time-lapse or station records (their saved pictures, in shot order),
    // folders of the dated tree (their pictures, in name order, below every
    // level), picture files (.jpg, or .crw for its embedded JPEG), in order.
    std::vector<std::string> sources;
    std::string output;  // .mp4 (H.264) or .webm (VP9, else VP8)
    int nFps = 25;
    // The box the movie fits in, keeping the pictures' aspect; 0 x 0: the
    // first picture's own size, within 1920 x 1080, never enlarged.
    uint32_t nBoxWidth = 0;
    uint32_t nBoxHeight = 0;
    bool bDeflicker = false;
    bool bReplace = false;  // an existing output may be replaced
    // Time bounds, both inclusive, empty for none: a date and time
    // ("2026-12-18T20:30", "2026-12-18 20:30:15", a record's own time with
    // its offset), a date ("2026-12-18", its midnight), or a time of day
    // ("06:30", applying to every day's pictures).
    std::string strFrom;
    std::string strTo;
};

struct CMovieOutcome {
    size_t nFrames = 0;
    size_t nSkipped = 0;  // pictures that could not be read or decoded
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
};

enum class CMovieVerdict {
    kMade,
    kFailed,  // nothing written: the error says why
    kUsage,   // a request that cannot be made as asked
    kStopped,
};
