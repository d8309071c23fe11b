// Movie making as a module of its own (movie.so), which the programs open
// only when they make a movie, so that every other command does not load
// libavcodec, libavformat and the encoders behind them (some eighty
// milliseconds of start-up). One C entry point hands out a table of
// functions; only C types cross it, because the module and the program may
// each carry their own C++ runtime.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Receives a text the module hands out, valid during the call.
typedef void (*MovieTextSink)(void* context, const char* text);

// What to make. Texts are host paths; `from` and `to` are null or as
// MakeMovie's time bounds take them (see CMovieRequest.h).
struct MovieModuleRequest {
    const char* const* sources;
    size_t sourceCount;
    const char* output;  // .mp4 or .webm
    int fps;
    int boxWidth;  // 0 x 0: the pictures' own size, within 1920 x 1080
    int boxHeight;
    int deflicker;
    int replace;  // an existing output may be replaced
    const char* from;
    const char* to;
};

// How the making goes; every function may be null.
struct MovieModuleCallbacks {
    void* context;
    // Once, before the first frame: pictures to go through, the movie's size
    // and its encoder.
    void (*started)(void* context, size_t pictures, int width, int height, const char* encoder);
    // After each picture, whether it became a frame or was skipped.
    void (*progress)(void* context, size_t done, size_t total);
    void (*skipped)(void* context, const char* path, const char* why);
    // Nonzero once the making should stop (Ctrl-C): nothing is left behind.
    int (*stopRequested)(void* context);
};

struct MovieModuleOutcome {
    size_t frames;
    size_t skipped;
    int width;
    int height;
};

// What makeMovie returns.
enum MovieModuleVerdict {
    kMovieModuleMade = 0,
    kMovieModuleFailed = 1,  // the error sink says why
    kMovieModuleUsage = 2,   // a request that cannot be made (a bad time, an existing output)
    kMovieModuleStopped = 3,
};

struct MovieModuleApi {
    int (*makeMovie)(const MovieModuleRequest* request, const MovieModuleCallbacks* callbacks,
                     MovieModuleOutcome* outcome, MovieTextSink error, void* errorContext);
};

// Bumped whenever the records or the table above change.
constexpr uint32_t kMovieModuleVersion = 1;
// The entry point's name, for dlsym.
constexpr const char* kMovieModuleEntryName = "shotlinker_movie_module";

// Null when `version` is not the module's own.
const MovieModuleApi* shotlinker_movie_module(uint32_t version);
typedef const MovieModuleApi* (*MovieModuleEntry)(uint32_t version);
}
