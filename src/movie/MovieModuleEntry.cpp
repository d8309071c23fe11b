// The movie module's one entry point (MovieModule.h): MakeMovie behind C
// types.
#include <exception>
#include <string>

#include "movie/MakeMovie.h"
#include "movie/MovieModule.h"

namespace {

// Passes MakeMovie's progress calls on to the program's C callbacks. Strings cross as c_str()
// pointers into the caller's strings, so a callback that wants to keep a text must copy it.
class CCallbackProgress : public IMovieProgress {
public:
    // Copies the table, so the caller's struct is not needed afterwards; a null table becomes one
    // with every function null, which the methods below skip one by one. The context pointer is
    // copied as it is and must stay valid while the movie is made.
    explicit CCallbackProgress(const MovieModuleCallbacks* callbacks)
        : m_callbacks(callbacks != nullptr ? *callbacks : MovieModuleCallbacks{}) {}

    void OnStarted(size_t pictures, uint32_t width, uint32_t height,
                   const std::string& encoder) override {
        if (m_callbacks.started != nullptr)
            m_callbacks.started(m_callbacks.context, pictures, int(width), int(height),
                                encoder.c_str());
    }
    void OnProgress(size_t done, size_t total) override {
        if (m_callbacks.progress != nullptr) m_callbacks.progress(m_callbacks.context, done, total);
    }
    void OnSkipped(const std::string& path, const std::string& why) override {
        if (m_callbacks.skipped != nullptr)
            m_callbacks.skipped(m_callbacks.context, path.c_str(), why.c_str());
    }
    bool StopRequested() override {
        return m_callbacks.stopRequested != nullptr &&
               m_callbacks.stopRequested(m_callbacks.context) != 0;
    }

private:
    MovieModuleCallbacks m_callbacks;
};

// Building a std::string from a null pointer is undefined, so each text of the request goes
// through here.
std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

CMovieRequest ToRequest(const MovieModuleRequest& request) {
    CMovieRequest movie;
    for (size_t i = 0; i < request.sourceCount; ++i)
        movie.sources.push_back(Text(request.sources[i]));
    movie.output = Text(request.output);
    movie.nFps = request.fps;
    // Negative sides become 0 before the conversion, which would otherwise turn -1 into a huge
    // unsigned number. So -1 x -1 means no box, while -1 x 720 becomes 0 x 720 and is refused by
    // CheckRequest.
    movie.nBoxWidth = request.boxWidth > 0 ? uint32_t(request.boxWidth) : 0;
    movie.nBoxHeight = request.boxHeight > 0 ? uint32_t(request.boxHeight) : 0;
    movie.bDeflicker = request.deflicker != 0;
    movie.bReplace = request.replace != 0;
    movie.strFrom = Text(request.from);
    movie.strTo = Text(request.to);
    return movie;
}

// Maps by name, so the two enums need not share their numbers; a value outside the listed cases is
// reported as failed.
int Verdict(CMovieVerdict verdict) {
    switch (verdict) {
        case CMovieVerdict::kMade:
            return kMovieModuleMade;
        case CMovieVerdict::kUsage:
            return kMovieModuleUsage;
        case CMovieVerdict::kStopped:
            return kMovieModuleStopped;
        case CMovieVerdict::kFailed:
            break;
    }
    return kMovieModuleFailed;
}

int MakeMovieEntry(const MovieModuleRequest* request, const MovieModuleCallbacks* callbacks,
                   MovieModuleOutcome* outcome, MovieTextSink error, void* errorContext) {
    std::string why;
    CMovieOutcome made;
    // Stays at failed when an exception skips the assignment below.
    int verdict = kMovieModuleFailed;
    // Nothing may unwind into the program: it may have another C++ runtime.
    try {
        CCallbackProgress progress(callbacks);
        verdict = Verdict(MakeMovie(ToRequest(*request), progress, &made, &why));
    } catch (const std::exception& failure) {
        why = failure.what();
    } catch (...) {
        why = "the movie could not be made";
    }
    // Filled whatever the verdict, so the program can see how many pictures were skipped before a
    // failure.
    if (outcome != nullptr)
        *outcome =
            MovieModuleOutcome{made.nFrames, made.nSkipped, int(made.nWidth), int(made.nHeight)};
    // The text lives in `why`, which ends with this call; the sink has to copy what it keeps.
    if (error != nullptr && !why.empty()) error(errorContext, why.c_str());
    return verdict;
}

// Static storage keeps the table's address valid for as long as the module stays loaded.
const MovieModuleApi kApi = {MakeMovieEntry};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MovieModuleApi* shotlinker_movie_module(
    uint32_t version) {
    return version == kMovieModuleVersion ? &kApi : nullptr;
}
