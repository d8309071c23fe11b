// The transfer of a shot against its floor, measured alternately in the same
// run.
//
// BM_JpegShotTransfer: ProcessTransfers of a fine 2272 x 1704 JPEG shot with
// saving on (fetching thumbnail and full view from the simulated camera,
// writing the .jpg, decoding for display, histogram, attributes), from the
// release-complete event to the end of the shot. Its floor is libjpeg's own
// scaled decode of the same bytes plus writing them to a file.
//   ratio     transfer time over the floor's (goal: at most 1.15)
//   floor_ms  the floor per shot
//
// BM_JpegShotProcessing: the same shot written to a folder on a real disk,
// timed from the last byte of the full view received (its last progress
// call) to the end of the shot: the file written and synced on its writer
// thread while the window's thread decodes it for display and histogram,
// then described. Its floor is the same work one after the other on the same
// bytes in the same folder: the display decode, then SavePicture (temporary
// file, fsync, rename, folder fsync).
//   ratio     processing time over the serial floor's (goal: at most 1.0)
//   floor_ms  the floor per shot
//   decode_ms, save_ms  the floor's two parts
//
// BM_RawIntoMemoryStream: a raw picture larger than the 0x300000-byte first
// capacity arriving in 16 KB writes, against one memcpy of the whole file.
//   ratio     writes into the stream over one memcpy
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/LargeFineBlock.h"
#include "camera/CByteViewStream.h"
#include "camera/CCameraLink.h"
#include "camera/CProgressMemStream.h"
#include "camera/SavePicture.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "platform/FileSystem.h"
#include "storage/GetNextImageName.h"
#include "storage/PictureFileNames.h"
#include "support/CRecordingOwner.h"
#include "support/CTestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Times the owner's view of the transfer: from the first "Transfering image
// ...." to the end of the shot.
class CTimingOwner : public CRecordingOwner {
public:
    void SetStatusText(const std::string& text) override {
        if (!bTransferring && text == "Transfering image ....") {
            bTransferring = true;
            started = Clock::now();
        }
        CRecordingOwner::SetStatusText(text);
    }
    void SetTransferProgress(int percent) override {
        lastProgress = Clock::now();
        CRecordingOwner::SetTransferProgress(percent);
    }
    void OnShotFinished(const std::string& a, const std::string& s, const std::string& e) override {
        ended = Clock::now();
        CRecordingOwner::OnShotFinished(a, s, e);
    }

    bool bTransferring = false;
    Clock::time_point started, lastProgress, ended;
};

// libjpeg's scaled decode of the bytes (half size, as the display path
// chooses for pictures this wide) into one buffer, and writing the bytes to
// a file: the least any transfer that saves and shows has to do.
void Floor(const std::string& bytes, const std::string& path) {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = 2;
    jpeg_start_decompress(&decoder);
    const size_t stride = size_t{decoder.output_width} * decoder.output_components;
    std::vector<uint8_t> pixels(stride * decoder.output_height);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels.data() + stride * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    benchmark::DoNotOptimize(pixels.data());

    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void BM_JpegShotTransfer(benchmark::State& state) {
    CTestEnvironment env;
    CTimingOwner owner;
    CCameraLink link(&owner, psPortKind::kUsb);
    CNamingSettings naming;
    LargeFineBlock(link);

    double transferSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        owner.bTransferring = false;
        const size_t finished = owner.finished.size();
        link.TakePicture(GetNextImageName(naming, ""), true);
        if (!owner.PumpUntilFinished(finished + 1)) {
            state.SkipWithError("the shot never finished");
            return;
        }
        const double transfer = Seconds(owner.ended - owner.started);

        const std::string saved = platform::ToHostPath(owner.lastSavedFiles.back());
        const std::string bytes = CTestEnvironment::ReadFile(saved);
        const Clock::time_point floorStart = Clock::now();
        Floor(bytes, env.Root() + "/floor.jpg");
        const double floor = Seconds(Clock::now() - floorStart);

        transferSeconds += transfer;
        floorSeconds += floor;
        state.SetIterationTime(transfer);
    }
    state.counters["ratio"] = transferSeconds / floorSeconds;
    state.counters["floor_ms"] = 1000 * floorSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_JpegShotTransfer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The display decode of the bytes, then saving them under `stem` as the
// shot does; the seconds each took.
std::pair<double, double> SerialFloor(const std::string& bytes, const std::string& stem) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<uint32_t>(bytes.size());
    const Clock::time_point start = Clock::now();
    CHistogram histogram;
    std::unique_ptr<CDisplayImage> picture = DecodeJpegToBitmap(data, length, histogram);
    benchmark::DoNotOptimize(picture.get());
    const Clock::time_point decoded = Clock::now();
    CByteViewStream source(data, length, 0);
    const std::string saved = SavePicture(source, stem, "jpg").strName;
    const Clock::time_point synced = Clock::now();
    platform::DeleteFile(saved);
    return {Seconds(decoded - start), Seconds(synced - decoded)};
}

void BM_JpegShotProcessing(benchmark::State& state) {
    CTestEnvironment env;  // under the temporary folder, on the machine's disk
    CTimingOwner owner;
    CCameraLink link(&owner, psPortKind::kUsb);
    CNamingSettings naming;
    LargeFineBlock(link);

    double processingSeconds = 0, decodeSeconds = 0, saveSeconds = 0;
    for (auto _ : state) {
        const size_t finished = owner.finished.size();
        link.TakePicture(GetNextImageName(naming, ""), true);
        if (!owner.PumpUntilFinished(finished + 1) || owner.finished.back().strError != "") {
            state.SkipWithError("the shot was not saved");
            return;
        }
        const double processing = Seconds(owner.ended - owner.lastProgress);

        const std::string saved = owner.lastSavedFiles.back();
        const std::string bytes = CTestEnvironment::ReadFile(platform::ToHostPath(saved));
        platform::DeleteFile(saved);  // every shot into the same folder as full
        const auto [decode, save] = SerialFloor(bytes, FolderOf(saved) + "FLOOR_0001.");

        processingSeconds += processing;
        decodeSeconds += decode;
        saveSeconds += save;
        state.SetIterationTime(processing);
    }
    const double perShot = 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = processingSeconds / (decodeSeconds + saveSeconds);
    state.counters["floor_ms"] = (decodeSeconds + saveSeconds) * perShot;
    state.counters["decode_ms"] = decodeSeconds * perShot;
    state.counters["save_ms"] = saveSeconds * perShot;
}
BENCHMARK(BM_JpegShotProcessing)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawIntoMemoryStream(benchmark::State& state) {
    const size_t fileSize = static_cast<size_t>(state.range(0));
    const size_t chunk = 16 * 1024;
    std::vector<uint8_t> file(fileSize);
    for (size_t i = 0; i < fileSize; ++i) file[i] = static_cast<uint8_t>(i * 31);
    std::vector<uint8_t> target(fileSize);

    double streamSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        CProgressMemStream stream(0x300000, nullptr);
        stream.Open(psStreamMode::kWrite);
        for (size_t at = 0; at < fileSize; at += chunk)
            stream.Write(file.data() + at, static_cast<uint32_t>(std::min(chunk, fileSize - at)));
        benchmark::DoNotOptimize(stream.Data());
        const Clock::time_point written = Clock::now();
        std::memcpy(target.data(), file.data(), fileSize);
        benchmark::DoNotOptimize(target.data());
        const Clock::time_point copied = Clock::now();

        streamSeconds += Seconds(written - start);
        copySeconds += Seconds(copied - written);
        state.SetIterationTime(Seconds(written - start));
    }
    state.counters["ratio"] = streamSeconds / copySeconds;
    state.counters["memcpy_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
}
// A G2's raw file is about 4.8 MB; a bigger one shows how growth scales.
BENCHMARK(BM_RawIntoMemoryStream)
    ->Arg(4'800'000)
    ->Arg(12'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
