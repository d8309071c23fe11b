// A station in this process on a hand-moved clock, shooting every second
// with the simulated camera (no modelled delays, small pictures).
//
// BM_StationMemory: resident memory after 100 shots and after 10,000, the
// pictures taken away as they land so the disk stays small.
//   rss_100_kb, rss_10000_kb  resident memory at those points
//   growth_kb                 the difference (goal: at most 1024)
//
// BM_StationShotCost: the time of one shot (from the pass that releases it
// to the pass that has it saved and recorded) with 100 pictures in the
// station's folders, the floor, against the same with 100,000 (a thousand
// in each of a hundred earlier days, each day with its record naming them).
//   shot_ms_100, shot_ms_100000  mean time of a shot
//   ratio                        the second over the first (goal: at most 1.10)
//   cpu_ms_100, cpu_ms_100000    mean CPU time of the station's own thread per
//                                shot (the camera draws on threads of its own)
//   cpu_ratio                    the second over the first: the station's own
//                                cost, which the machine's other work (and the
//                                disk's syncs) leave alone, where the time
//                                does not on a busy machine
//
// BM_StationFullDiskRemoval/pictures:N: a disk that stays full with
// remove_oldest, where every shot removes the oldest picture left: one
// removal with N pictures in earlier days, all but the last 100 of them
// removed already (their days emptied, their records left).
//   kept_cursor_us   the removal going on where the run's last one stopped,
//                    as the station does (goal: the same for 100 and 100,000)
//   fresh_cursor_us  the removal walking from the oldest day at each shot,
//                    for comparison
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CStationWorld.h"
#include "platform/DebugOutput.h"
#include "station/CStationRecord.h"
#include "station/ComputeSunTimes.h"
#include "station/DayPlanText.h"
#include "station/StorageFloor.h"
#include "support/CTempFolder.h"
#include "timelapse/RecordTime.h"
#include "timelapse/SequenceRecordText.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kEverySecond =
    "[[window]]\nfrom = \"00:00\"\nto = \"24:00\"\ninterval = 1\nprofile = \"small\"\n"
    "[profile.small]\nsize-quality = \"Small/Normal\"\n[storage]\nkeep_free = \"1MB\"\n";

long ResidentKb() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the station until `shots` more shots are saved; with `takeAway`, takes
// their pictures away every hundred shots.
void ShootSaved(CStationWorld& world, int shots, bool takeAway) {
    const int target = world.Station().Record().Day().nSaved + shots;
    int removedUpTo = world.Station().Record().Day().nSaved;
    while (world.Station().Record().Day().nSaved < target) {
        world.RunFor(1);
        if (takeAway && world.Station().Record().Day().nSaved - removedUpTo >= 100) {
            std::error_code ignored;
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(world.Folder(), ignored))
                if (entry.path().extension() == ".jpg")
                    std::filesystem::remove(entry.path(), ignored);
            removedUpTo = world.Station().Record().Day().nSaved;
        }
    }
}

void BM_StationMemory(benchmark::State& state) {
    platform::SetDebugSink([](const char*) {});
    for (auto _ : state) {
        CStationWorld world("UTC", 2027, 1, 4, 0, 0, kEverySecond);
        world.Start();
        ShootSaved(world, 100, true);
        const long after100 = ResidentKb();
        ShootSaved(world, 9900, true);
        const long after10000 = ResidentKb();
        state.counters["rss_100_kb"] = double(after100);
        state.counters["rss_10000_kb"] = double(after10000);
        state.counters["growth_kb"] = double(after10000 - after100);
    }
}
BENCHMARK(BM_StationMemory)->Iterations(1)->Unit(benchmark::kSecond);

// `count` pictures in earlier days' folders, a thousand a day, with each
// day's record naming them as saved.
void FillEarlierDays(const std::string& folder, int count) {
    int left = count;
    for (int day = 1; left > 0; ++day) {
        char path[64];
        std::snprintf(path, sizeof path, "/2026/%02d/%02d", 1 + (day - 1) / 28, 1 + (day - 1) % 28);
        const std::string dayFolder = folder + path;
        std::filesystem::create_directories(dayFolder);
        const int here = std::min(left, 1000);
        std::ofstream record(
            dayFolder + "/" +
            CStationRecord::NameFor({2026, 1 + (day - 1) / 28, 1 + (day - 1) % 28}));
        record << kSequenceRecordHeader << "\n";
        for (int i = 1; i <= here; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            std::ofstream(dayFolder + "/" + name) << "x";
            CRecordedShot shot;
            shot.nShot = i;
            shot.tDue = shot.tReleased = shot.tSaved = 1767225600 + i;
            shot.files = {name};
            shot.strOutcome = "saved";
            record << FormatShotRow(shot) << "\n";
        }
        left -= here;
    }
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

struct CShotCost {
    double dMs, dCpuMs;
};

CShotCost MeanShotCost(int pictures) {
    CStationWorld world("UTC", 2027, 1, 4, 0, 0, kEverySecond);
    FillEarlierDays(world.Folder(), pictures);
    // The files just made are written out first, so the shots measured do
    // not wait on the disk writing them (a station finds its old days long
    // written).
    ::sync();
    world.Start();
    ShootSaved(world, 20, false);  // settled: connected, first pictures of the day
    const int shots = 200;
    const auto start = SteadyClock::now();
    const double cpuStart = ThreadCpuMs();
    ShootSaved(world, shots, false);
    const double cpu = ThreadCpuMs() - cpuStart;
    return {std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count() / shots,
            cpu / shots};
}

void BM_StationShotCost(benchmark::State& state) {
    platform::SetDebugSink([](const char*) {});
    for (auto _ : state) {
        const CShotCost floor = MeanShotCost(100);
        const CShotCost many = MeanShotCost(100000);
        state.counters["shot_ms_100"] = floor.dMs;
        state.counters["shot_ms_100000"] = many.dMs;
        state.counters["ratio"] = many.dMs / floor.dMs;
        state.counters["cpu_ms_100"] = floor.dCpuMs;
        state.counters["cpu_ms_100000"] = many.dCpuMs;
        state.counters["cpu_ratio"] = many.dCpuMs / floor.dCpuMs;
    }
}
BENCHMARK(BM_StationShotCost)->Iterations(1)->Unit(benchmark::kSecond);

// One removal of the oldest picture left, from `cursor`; its time in µs.
double OneRemovalUs(const std::string& folder, CRemovalCursor& cursor) {
    int removed = 0;
    const auto start = SteadyClock::now();
    RemoveOldestPictures(
        folder, {2027, 1, 4}, cursor, [&] { return removed > 0; },
        [&](const std::string&) { ++removed; }, [](const std::string&) {});
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

void BM_StationFullDiskRemoval(benchmark::State& state) {
    const int pictures = int(state.range(0));
    CTempFolder tree;
    const std::string folder = tree / "Station";
    FillEarlierDays(folder, pictures);
    ::sync();
    CRemovalCursor cursor;
    int removed = 0;
    RemoveOldestPictures(
        folder, {2027, 1, 4}, cursor, [&] { return removed >= pictures - 100; },
        [&](const std::string&) { ++removed; }, [](const std::string&) {});
    double kept = 0, fresh = 0;
    int calls = 0;
    for (auto _ : state) {
        kept += OneRemovalUs(folder, cursor);
        CRemovalCursor walkFromOldest;
        fresh += OneRemovalUs(folder, walkFromOldest);
        ++calls;
    }
    state.counters["kept_cursor_us"] = kept / calls;
    state.counters["fresh_cursor_us"] = fresh / calls;
}
BENCHMARK(BM_StationFullDiskRemoval)
    ->ArgName("pictures")
    ->Arg(100)
    ->Arg(100000)
    ->Iterations(45)  // two removals each: the last 100 pictures
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
