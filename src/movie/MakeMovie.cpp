/*
 * Runs the whole making of a movie, from checking the request to giving the finished file its
 * name. The first picture that decodes fixes the frame size; the pipeline then prepares frames
 * from there on, and the sink passes them to the encoder in order, holding some back when
 * deflickering. The encoder writes to a temporary path, and Commit comes last, after the held
 * frames are flushed and the encoder has finished. Every earlier return therefore leaves the movie
 * uncommitted.
 */
#include "movie/MakeMovie.h"

#include <deque>
#include <optional>

#include "movie/CDeflicker.h"
#include "movie/CFramePipeline.h"
#include "movie/CMovieEncoder.h"
#include "movie/CMovieOutputFile.h"
#include "movie/CMovieTimeRange.h"
#include "movie/CollectMoviePictures.h"
#include "movie/MovieFrameSize.h"
#include "movie/ReadPictureJpeg.h"
#include "movie/ReadPictureTime.h"

namespace {

constexpr int kMaxFps = 240;
constexpr uint32_t kMaxSide = 8192;

// What was checked before anything is read.
struct CPlan {
    CMovieContainer container = CMovieContainer::kMp4;
    CMovieTimeRange range;
};

// Fills the plan's container and time range as it checks, so the plan is complete only when this
// returns true. No picture is opened here, which lets a bad request fail at once.
bool CheckRequest(const CMovieRequest& request, CPlan* plan, std::string* error) {
    if (request.nFps < 1 || request.nFps > kMaxFps) {
        *error = "--fps " + std::to_string(request.nFps) + ": from 1 to " +
                 std::to_string(kMaxFps) + " frames a second";
        return false;
    }
    // Zero means "no box" only when both sides are zero: 0x720 is refused because its width is
    // below 2.
    const bool noBox = request.nBoxWidth == 0 && request.nBoxHeight == 0;
    if (!noBox && (request.nBoxWidth < 2 || request.nBoxHeight < 2 ||
                   request.nBoxWidth > kMaxSide || request.nBoxHeight > kMaxSide)) {
        *error = "--size: from 2x2 to " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
        return false;
    }
    if (!ContainerForPath(request.output, &plan->container)) {
        *error = request.output + ": a movie is an .mp4 (H.264) or a .webm (VP9) file";
        return false;
    }
    if (request.sources.empty()) {
        *error = "no pictures named";
        return false;
    }
    return plan->range.Parse(request.strFrom, request.strTo, error);
}

// A picture with no time yet gets one from itself; one that cannot be
// read stays, to be skipped and counted with the others.
bool WithinRange(CMoviePicture& picture, const CMovieTimeRange& range) {
    if (!picture.bTimeKnown) {
        std::vector<uint8_t> jpeg;
        std::string why;
        if (!ReadPictureJpeg(picture.path, &jpeg, &why)) return true;
        picture.bTimeKnown = ReadPictureTime(picture.path, jpeg, &picture.tTaken);
        // A readable picture without a time is kept as well, so a bounded movie may hold pictures
        // whose time is unknown.
        if (!picture.bTimeKnown) return true;
    }
    return range.Contains(picture.tTaken);
}

// The first picture that decodes, at the smallest scale: its declared size
// sets the movie's. Those before it are skipped.
std::optional<size_t> FindFirstPicture(const std::vector<CMoviePicture>& pictures,
                                       IMovieProgress& progress, CMovieOutcome* outcome,
                                       uint32_t* width, uint32_t* height) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::vector<uint8_t> jpeg;
        std::string why;
        if (ReadPictureJpeg(pictures[i].path, &jpeg, &why)) {
            // Asking for a 1x1 cover keeps the decoding cheap; the size used afterwards is the
            // picture's declared one, not that of the reduced decode.
            const CJpegPictureResult probe = DecodeJpegPicture(jpeg.data(), jpeg.size(), 1, 1);
            if (probe.decoded) {
                *width = probe.pictureWidth;
                *height = probe.pictureHeight;
                return i;
            }
            why = probe.error;
        }
        // Counted here because the pipeline starts at the first good picture and does not see
        // these again.
        ++outcome->nSkipped;
        progress.OnSkipped(pictures[i].path, why);
    }
    return std::nullopt;
}

// Testing the width alone is enough, since CheckRequest lets a zero side pass only when both are
// zero. The default box does not enlarge, but an asked one does: a 640x480 picture stays 640x480
// by default and becomes 960x720 in a 1280x720 box.
CFrameRect MovieSize(const CMovieRequest& request, uint32_t pictureWidth, uint32_t pictureHeight) {
    if (request.nBoxWidth == 0)
        return FitInBox(pictureWidth, pictureHeight, kDefaultBoxWidth, kDefaultBoxHeight, false);
    return FitInBox(pictureWidth, pictureHeight, request.nBoxWidth, request.nBoxHeight, true);
}

// Frames go to the encoder in order; with the deflicker, each waits until
// the frames after it within the window are known.
class CFrameSink {
public:
    CFrameSink(CMovieEncoder& encoder, bool deflicker)
        : m_encoder(encoder), m_bDeflicker(deflicker) {}

    bool Add(CPreparedFrame prepared, std::string* error) {
        if (!m_bDeflicker) return Encode(prepared.frame, error);
        // Histograms and pending frames are added in step, one each per usable picture. Skipped
        // pictures add neither, so the deflicker's indices count frames, not pictures.
        m_deflicker.Add(prepared.histogram);
        m_pending.push_back(std::move(prepared));
        return Flush(false, error);
    }
    // Sends out the frames the deflicker is ready for, oldest first. Add passes `last` as false;
    // the caller must flush once more with true at the end, or the frames still waiting for later
    // neighbours would be missing from the movie.
    bool Flush(bool last, std::string* error) {
        while (!m_pending.empty() && m_deflicker.Ready(m_nEmitted, last)) {
            // The front of the queue is frame number m_nEmitted, so the pop and the increment
            // below must stay together.
            CPreparedFrame& next = m_pending.front();
            const double target = m_deflicker.TargetMean(m_nEmitted);
            CDeflicker::Apply(next.frame, CDeflicker::GainFor(next.histogram, target));
            if (!Encode(next.frame, error)) return false;
            m_pending.pop_front();
            ++m_nEmitted;
        }
        return true;
    }
    size_t Frames() const { return m_nFrames; }

private:
    bool Encode(const CYuvFrame& frame, std::string* error) {
        if (!m_encoder.Write(frame, error)) return false;
        ++m_nFrames;
        return true;
    }

    // Held by reference, so the encoder must outlive the sink.
    CMovieEncoder& m_encoder;
    bool m_bDeflicker;
    CDeflicker m_deflicker;
    std::deque<CPreparedFrame> m_pending;
    // Advances with the deflicker only; m_nFrames counts encoded frames on both paths.
    size_t m_nEmitted = 0;
    size_t m_nFrames = 0;
};

}  // namespace

// The outcome is reset first and filled along the way: skipped pictures and size may be set even
// when the making fails or stops, but nFrames is set only for a finished movie.
CMovieVerdict MakeMovie(const CMovieRequest& request, IMovieProgress& progress,
                        CMovieOutcome* outcome, std::string* error) {
    *outcome = CMovieOutcome{};
    CPlan plan;
    if (!CheckRequest(request, &plan, error)) return CMovieVerdict::kUsage;
    std::string why;
    if (!CheckMovieOutput(request.output, request.bReplace, &why)) {
        *error = request.output + ": " + why;
        return CMovieVerdict::kFailed;
    }
    std::vector<CMoviePicture> pictures;
    if (!CollectMoviePictures(request.sources, &pictures, error)) return CMovieVerdict::kFailed;
    // Done only for a bounded range, because finding a picture's time can mean reading its file.
    if (plan.range.Bounded())
        std::erase_if(pictures, [&plan](CMoviePicture& p) { return !WithinRange(p, plan.range); });
    if (pictures.empty()) {
        *error = plan.range.Bounded() ? "no pictures between --from and --to"
                                      : "no pictures to make a movie of";
        return CMovieVerdict::kFailed;
    }

    uint32_t pictureWidth = 0, pictureHeight = 0;
    const std::optional<size_t> first =
        FindFirstPicture(pictures, progress, outcome, &pictureWidth, &pictureHeight);
    if (!first) {
        *error = "none of the " + std::to_string(pictures.size()) + " pictures could be decoded";
        return CMovieVerdict::kFailed;
    }
    const CFrameRect size = MovieSize(request, pictureWidth, pictureHeight);
    outcome->nWidth = size.width;
    outcome->nHeight = size.height;

    CMovieOutputFile output;
    if (!output.Create(request.output, &why)) {
        *error = request.output + ": " + why;
        return CMovieVerdict::kFailed;
    }
    // Declared after the output, so on any return the encoder is destroyed before the output whose
    // temporary file it writes.
    CMovieEncoder encoder;
    if (!encoder.Open(output.TemporaryPath(), plan.container, size.width, size.height, request.nFps,
                      error))
        return CMovieVerdict::kFailed;
    progress.OnStarted(pictures.size(), size.width, size.height, encoder.EncoderName());
    // Accounts for the pictures skipped while looking for the first. With first = 2 of 10 this
    // reports 2, the loop then reports 3 to 10.
    progress.OnProgress(*first, pictures.size());

    std::vector<std::string> paths;
    for (size_t i = *first; i < pictures.size(); ++i) paths.push_back(pictures[i].path);
    const unsigned workers = CFramePipeline::DefaultWorkers();
    CFrameSink sink(encoder, request.bDeflicker);
    {
        CFramePipeline pipeline(std::move(paths), size.width, size.height, request.bDeflicker,
                                workers, size_t{workers} * 2 + 2);
        for (size_t i = 0; i < pipeline.Count(); ++i) {
            if (progress.StopRequested()) return CMovieVerdict::kStopped;
            // Results are taken by index, which keeps the movie in picture order however the
            // workers finish.
            CPreparedFrame prepared = pipeline.Take(i);
            if (prepared.bUsable) {
                if (!sink.Add(std::move(prepared), error)) return CMovieVerdict::kFailed;
            } else {
                ++outcome->nSkipped;
                // The paths were moved into the pipeline, so the name comes from the full list,
                // shifted by the first picture's index.
                progress.OnSkipped(pictures[*first + i].path, prepared.why);
            }
            progress.OnProgress(*first + i + 1, pictures.size());
        }
    }
    // The loop asks before each picture, so this catches a stop that came during the last one.
    if (progress.StopRequested()) return CMovieVerdict::kStopped;
    if (!sink.Flush(true, error) || !encoder.Finish(error)) return CMovieVerdict::kFailed;
    // Possible although a first picture was found: the probe accepts a picture that is cut short,
    // while PrepareFrame refuses it.
    if (sink.Frames() == 0) {
        *error = "none of the " + std::to_string(pictures.size()) + " pictures could be decoded";
        return CMovieVerdict::kFailed;
    }
    if (!output.Commit(request.bReplace, &why)) {
        *error = request.output + ": " + why;
        return CMovieVerdict::kFailed;
    }
    outcome->nFrames = sink.Frames();
    return CMovieVerdict::kMade;
}
