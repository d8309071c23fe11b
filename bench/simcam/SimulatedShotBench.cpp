// A shot of the simulated camera with no modelled delays (no shutter lag,
// processing or transfer time), against the part of it spent drawing the
// scene, measured in the same run.
//
// BM_SimulatedShot/fresh_scene: a large fine JPEG shot of a G2 whose exposure
// compensation changes at every shot, going round more values than the
// camera keeps pictures of, so each shot draws its scene anew; from
// TakePicture to the end of the shot (synthesis, JPEG encoding, transfer,
// saving, display decode, histogram, attributes). Its part is the scene
// drawn for the same shot (thumbnail and full view) on its own.
//   synthesis_share  drawing time over shot time (goal: at most 0.33)
//   synthesis_ms     the drawing per shot
//   synthesis_cpu_ms the CPU time of all threads drawing it
//   encoding_ms      the shot's pictures made from the scene already drawn
//                    (JPEG encoding of both, the Exif block)
//   rest_ms          the shot less both: transfer, saving, decoding for
//                    display, histogram, attributes, events
// The camera draws in bands of rows on several threads, so on a loaded
// machine the drawing's share grows; synthesis_cpu_ms does not depend on
// how many cores are free.
//
// BM_SimulatedShot/same_scene: the same shot again and again with nothing
// changed, where the camera keeps the scene it drew last.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "bench/support/LargeFineBlock.h"
#include "camera/CCameraLink.h"
#include "platform/DebugOutput.h"
#include "simcam/SimModels.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimScene.h"
#include "simcam/SimShot.h"
#include "storage/GetNextImageName.h"
#include "support/CRecordingOwner.h"
#include "support/CTestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

simcam::SimShot ShotOf(const psReleaseParams& block) {
    return simcam::PlanShot(*simcam::FindModel("PowerShot G2"), block, 0, "", 0);
}

// CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Time taken to draw the shot's thumbnail and full view, and the CPU time
// all threads spent on it (the wall time shrinks with idle cores, the CPU
// time does not).
struct Drawing {
    double dSeconds, dCpuSeconds;
};

Drawing DrawingTime(const psReleaseParams& block) {
    const simcam::SimShot shot = ShotOf(block);
    const Clock::time_point start = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    simcam::SimImage thumbnail =
        simcam::RenderScene(shot, simcam::kThumbnailWidth, simcam::kThumbnailHeight);
    simcam::SimImage full = simcam::RenderScene(shot, shot.size.nWidth, shot.size.nHeight);
    const Drawing drawing{Seconds(Clock::now() - start), ProcessCpuSeconds() - cpuStart};
    benchmark::DoNotOptimize(thumbnail.rgb.data());
    benchmark::DoNotOptimize(full.rgb.data());
    return drawing;
}

// The shot just taken drew its scene, which the camera keeps: what is left
// of making its pictures.
double EncodingSeconds(const psReleaseParams& block) {
    const simcam::SimShot shot = ShotOf(block);
    const Clock::time_point start = Clock::now();
    simcam::SimPictures pictures = simcam::SynthesisePictures(shot);
    const double seconds = Seconds(Clock::now() - start);
    benchmark::DoNotOptimize(pictures.fullView.data());
    return seconds;
}

void BM_SimulatedShot(benchmark::State& state) {
    const bool freshScene = state.range(0) != 0;
    platform::SetDebugSink([](const char*) {});  // the SDK's trace lines
    CTestEnvironment env;
    CRecordingOwner owner;
    CCameraLink link(&owner, psPortKind::kUsb);
    CNamingSettings naming;
    psReleaseParams block = LargeFineBlock(link);

    double shotSeconds = 0, drawingSeconds = 0, drawingCpuSeconds = 0, encodingSeconds = 0;
    int shots = 0;
    for (auto _ : state) {
        if (freshScene || shots == 0) {
            block.nExposureComp = kCompensationCodes[size_t(shots) % kCompensationCodes.size()];
            link.SetReleaseParams(&block);
        }
        const size_t finished = owner.finished.size();
        const Clock::time_point start = Clock::now();
        link.TakePicture(GetNextImageName(naming, ""), true);
        if (!owner.PumpUntilFinished(finished + 1)) {
            state.SkipWithError("the shot never finished");
            return;
        }
        const double shot = Seconds(Clock::now() - start);
        shotSeconds += shot;
        encodingSeconds += EncodingSeconds(block);
        const Drawing drawing = DrawingTime(block);
        drawingSeconds += drawing.dSeconds;
        drawingCpuSeconds += drawing.dCpuSeconds;
        state.SetIterationTime(shot);
        ++shots;
    }
    if (freshScene) state.counters["synthesis_share"] = drawingSeconds / shotSeconds;
    state.counters["synthesis_ms"] = 1000 * drawingSeconds / shots;
    state.counters["synthesis_cpu_ms"] = 1000 * drawingCpuSeconds / shots;
    state.counters["encoding_ms"] = 1000 * encodingSeconds / shots;
    const double drawnInShots = freshScene ? drawingSeconds : 0;
    state.counters["rest_ms"] = 1000 * (shotSeconds - drawnInShots - encodingSeconds) / shots;
}
BENCHMARK(BM_SimulatedShot)
    ->ArgName("fresh_scene")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
