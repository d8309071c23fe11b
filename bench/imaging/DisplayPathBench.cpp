// The display path of a received full view (DecodeJpegToBitmap: scaled
// decode, reduction to 640 x 480, colour swap, histogram) against its floor,
// libjpeg's own scaled decode of the same bytes into a W x H x 3 buffer,
// measured alternately in the same run. Each display benchmark reports
//   ratio          its time over the floor's (goal: at most 1.10)
//   peak_MB        peak heap in use during one call
//   peak_over_WH3  that peak over the W x H x 3 working buffer
// and the floor benchmark the same memory figures for libjpeg alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "imaging/Libjpeg.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::Bytes;

// A camera-like scene: smooth light, some structure and a little sensor
// noise, encoded "fine" (quality 92, 4:2:2 as the cameras store it).
Bytes EncodeScene(uint32_t width, uint32_t height) {
    Bytes rgb(size_t{width} * height * 3);
    uint32_t noise = 1;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = rgb.data() + size_t{y} * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double light = 0.5 + 0.4 * std::sin(x * 0.004) * std::cos(y * 0.005);
            const double detail = 20 * std::sin(x * 0.09 + y * 0.05) + ((noise >> 24) & 15);
            for (int c = 0; c < 3; ++c) {
                const double v = 255 * light * (0.8 + 0.1 * c) + detail;
                row[x * 3 + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return fixtures::EncodeJpeg(rgb, width, height, {.quality = 92, .chroma422 = true});
}

const Bytes& Scene(int which) {
    static const Bytes g2 = EncodeScene(2272, 1704);
    static const Bytes g1 = EncodeScene(2048, 1536);
    return which == 0 ? g2 : g1;
}

// libjpeg alone: the same scaling, one line per call, into one buffer.
size_t LibjpegFloor(const Bytes& jpeg) {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = decoder.image_width > 1800 ? 2 : 1;
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    const size_t rowBytes = size_t{decoder.output_width} * 3;
    const size_t bytes = rowBytes * decoder.output_height;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW line = buffer.get() + decoder.output_scanline * rowBytes;
        jpeg_read_scanlines(&decoder, &line, 1);
    }
    benchmark::DoNotOptimize(buffer.get());
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return bytes;
}

std::unique_ptr<CDisplayImage> DisplayPath(const Bytes& jpeg, CHistogram& histogram) {
    auto image = DecodeJpegToBitmap(jpeg.data(), static_cast<uint32_t>(jpeg.size()), histogram);
    if (!image) std::abort();
    return image;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void ReportMemory(benchmark::State& state, int64_t peak, size_t workingBytes) {
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_over_WH3"] = static_cast<double>(peak) / static_cast<double>(workingBytes);
}

void BM_LibjpegFloor(benchmark::State& state) {
    const Bytes& jpeg = Scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(LibjpegFloor(jpeg));
    allocation::Start();
    const size_t working = LibjpegFloor(jpeg);
    ReportMemory(state, allocation::Stop(), working);
}

void BM_DisplayPath(benchmark::State& state) {
    const Bytes& jpeg = Scene(static_cast<int>(state.range(0)));
    CHistogram histogram;
    double displaySeconds = 0;
    double floorSeconds = 0;
    size_t working = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        working = LibjpegFloor(jpeg);
        const auto floorDone = std::chrono::steady_clock::now();
        auto image = DisplayPath(jpeg, histogram);
        const auto displayDone = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(image.get());
        floorSeconds += Seconds(floorDone - start);
        displaySeconds += Seconds(displayDone - floorDone);
        state.SetIterationTime(Seconds(displayDone - floorDone));
    }
    state.counters["ratio"] = displaySeconds / floorSeconds;
    state.counters["floor_ms"] = 1000 * floorSeconds / static_cast<double>(state.iterations());
    allocation::Start();
    auto image = DisplayPath(jpeg, histogram);
    const int64_t peak = allocation::Stop();
    ReportMemory(state, peak, working);
}

void Pictures(benchmark::internal::Benchmark* b) {
    b->ArgName("picture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

// picture:0 is 2272 x 1704 (decoded 1136 x 852), picture:1 2048 x 1536 (1024 x 768).
BENCHMARK(BM_LibjpegFloor)->Apply(Pictures);
BENCHMARK(BM_DisplayPath)->Apply(Pictures)->UseManualTime();

BENCHMARK_MAIN();
