// A shot of the simulated camera with no modelled delays (no shutter lag,
// processing or transfer time), against the part of it spent drawing the
// scene, measured in the same run.
//
// BM_SimulatedShot/fresh_scene: a large fine JPEG shot of a G2 whose exposure
// compensation changes at every shot, so each shot draws its scene anew;
// from TakePicture to the end of the shot (synthesis, JPEG encoding,
// transfer, saving, display decode, histogram, attributes). Its part is
// the scene drawn for the same shot (thumbnail and full view) on its own.
//   synthesis_share  drawing time over shot time (goal: at most 0.33)
//   synthesis_ms     the drawing per shot
//
// BM_SimulatedShot/same_scene: the same shot again and again with nothing
// changed, where the camera keeps the scene it drew last.
#include <benchmark/benchmark.h>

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

double DrawingSeconds(const psReleaseParams& block) {
    const simcam::SimModel& model = *simcam::FindModel("PowerShot G2");
    const simcam::SimShot shot = simcam::PlanShot(model, block, 0, "", 0);
    const Clock::time_point start = Clock::now();
    simcam::SimImage thumbnail =
        simcam::RenderScene(shot, simcam::kThumbnailWidth, simcam::kThumbnailHeight);
    simcam::SimImage full = simcam::RenderScene(shot, shot.size.nWidth, shot.size.nHeight);
    const double seconds = Seconds(Clock::now() - start);
    benchmark::DoNotOptimize(thumbnail.rgb.data());
    benchmark::DoNotOptimize(full.rgb.data());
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

    double shotSeconds = 0, drawingSeconds = 0;
    int shots = 0;
    for (auto _ : state) {
        if (freshScene || shots == 0) {
            block.nExposureComp = kCompensationCodes[shots % 2 == 0 ? 6 : 7];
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
        drawingSeconds += DrawingSeconds(block);
        state.SetIterationTime(shot);
        ++shots;
    }
    if (freshScene) state.counters["synthesis_share"] = drawingSeconds / shotSeconds;
    state.counters["synthesis_ms"] = 1000 * drawingSeconds / shots;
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
