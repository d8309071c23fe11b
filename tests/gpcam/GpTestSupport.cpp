#include "GpTestSupport.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "backend/RealCameraModule.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpModule.h"
#include "gpcam/GpSetupApi.h"
#include "psdkinc/psEvents.h"
#include "support/JpegFixtures.h"

// libgphoto2 2.5's port libraries leak a few bytes each time the port list
// is loaded. The allocation sits in a library that is unloaded again, so
// only a full unwind reaches the libgphoto2 call the suppression names.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
// Debian's canon camera library leaks too: the drive name it asks the
// camera for again on every listing and storage query (the first wait for
// an event lists the card), and its private data
// when an initialisation fails. It is unloaded by then, so only the
// libgphoto2 functions that called it can be named.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:gp_port_info_list_load\n"
#ifdef GPCAM_FIXTURE_IOLIBS
           "leak:gp_camera_init\n"
           "leak:gp_camera_capture\n"
           "leak:gp_camera_get_storageinfo\n"
           "leak:gp_filesystem_list_folders\n"
           "leak:gp_camera_wait_for_event\n"
#endif
        ;
}

namespace {

// These tests link the backend itself: the backend choice uses it instead
// of opening the module, so both act on one backend.
const bool kLinkedBackend =
    (UseLinkedRealCameraModule(shotlinker_gpcam_module(kGpModuleVersion, nullptr)), true);

}  // namespace

namespace gptest {

namespace {

// libgphoto2 loads only the camera libraries of the test's folder (and, for
// the virtual camera, only its port library), and nothing of the test
// touches the real home folder.
struct ProcessEnvironment {
    CTempFolder home;
    ProcessEnvironment() {
        setenv("CAMLIBS", GPCAM_FIXTURE_CAMLIBS, 1);
#ifdef GPCAM_FIXTURE_IOLIBS
        setenv("IOLIBS", GPCAM_FIXTURE_IOLIBS, 1);
#endif
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
};
const ProcessEnvironment kEnvironment;

void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

}  // namespace

CFakeCamera::CFakeCamera(const std::string& model) {
    WriteConf();
    gpcam::SetPortOverride(model, "disk:" + Folder());
}

CFakeCamera::~CFakeCamera() {
    gpcam::SetPortOverride({}, {});
}

void CFakeCamera::Set(const std::string& key, const std::string& value) {
    m_conf[key] = value;
    WriteConf();
}

void CFakeCamera::Unset(const std::string& key) {
    m_conf.erase(key);
    WriteConf();
}

void CFakeCamera::WriteConf() const {
    // Written aside and renamed, so the camera never reads half a file.
    std::string path = Folder() + "/fixture.conf";
    {
        std::ofstream out(path + ".new");
        for (const auto& [key, value] : m_conf) out << key << "=" << value << "\n";
    }
    std::filesystem::rename(path + ".new", path);
}

void CFakeCamera::Serve(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(Folder() + "/" + file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> CFakeCamera::Calls() const {
    std::vector<std::string> calls;
    std::ifstream in(Folder() + "/calls.log");
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        calls.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return calls;
}

bool CFakeCamera::Saw(const std::string& call) const {
    for (const std::string& seen : Calls())
        if (seen == call) return true;
    return false;
}

std::set<std::string> CFakeCamera::CallThreads() const {
    std::set<std::string> threads;
    std::ifstream in(Folder() + "/calls.log");
    std::string line;
    while (std::getline(in, line)) threads.insert(line.substr(0, line.find(' ')));
    return threads;
}

// ---- memory sink -----------------------------------------------------------

CMemorySink::CMemorySink(uint16_t progressMode) : m_record{} {
    m_record.pContext = this;
    m_record.nProgressMode = progressMode;
    m_record.Open = [](pslStream* self, uint32_t mode, psResult* result) {
        CMemorySink* sink = Of(self);
        ++sink->nOpens;
        sink->nOpenMode = mode & 0xFFFF;
        sink->bytes.clear();
        *result = 0;
    };
    m_record.Close = [](pslStream* self, psResult* result) {
        ++Of(self)->nCloses;
        *result = 0;
    };
    m_record.Write = [](pslStream* self, const void* buffer, uint32_t* size, psResult* result) {
        CMemorySink* sink = Of(self);
        *result = 0;
        size_t room =
            sink->nFailAfter > sink->bytes.size() ? sink->nFailAfter - sink->bytes.size() : 0;
        size_t taken = std::min<size_t>(*size, room);
        const auto* data = static_cast<const uint8_t*>(buffer);
        sink->bytes.insert(sink->bytes.end(), data, data + taken);
        if (taken < *size) *result = sink->failWith;
        *size = uint32_t(taken);
    };
    m_record.Progress = [](pslStream* self, uint32_t percent, psResult* result) {
        Of(self)->progress.push_back(int(int16_t(percent & 0xFFFF)));
        *result = 0;
    };
}

CMemorySink* CMemorySink::Of(pslStream* record) {
    return static_cast<CMemorySink*>(record->pContext);
}

// ---- connection ------------------------------------------------------------

CGpConnection::CGpConnection() : setup(gpcam::SetupApi()) {}

CGpConnection::~CGpConnection() {
    Disconnect();
}

psResult CGpConnection::Connect(uint16_t portKind) {
    psResult result = setup->GetDevicePort(portKind, 0, &window, &port, 0, 1);
    if (result != 0) return result;
    result = setup->LoadDriver(0, &driver, 1);
    if (result != 0) return result;
    result = driver->pOps->Open(driver, &port, OnEvent, this, &handle);
    if (result != 0) handle = 0;
    return result;
}

void CGpConnection::Disconnect() {
    if (driver == nullptr) return;
    if (handle != 0) driver->pOps->Close(driver, handle);
    setup->UnloadDriver(0, driver, 1);
    driver = nullptr;
    handle = 0;
}

psResult CGpConnection::Control(uint32_t command, uint32_t inSize, const void* inData,
                                uint32_t outSize, void* outData) {
    return driver->pOps->Control(driver, handle, command, inSize, inData, outSize, outData);
}

psResult CGpConnection::GetReleaseData(uint32_t kind, uint32_t word, CMemorySink& sink) {
    return driver->pOps->GetReleaseData(driver, handle, kind, word, sink.Record());
}

bool CGpConnection::WaitForEvents(size_t count) {
    return window.PumpUntil([&] { return events.size() >= count; });
}

bool CGpConnection::WaitForEvent(uint32_t code) {
    return window.PumpUntil([&] {
        for (const RecordedEvent& event : events)
            if (event.code == code) return true;
        return false;
    });
}

psResult CGpConnection::OnEvent(uint32_t code, const void* data, uint32_t size, void* context) {
    auto* self = static_cast<CGpConnection*>(context);
    RecordedEvent event{code, {}};
    if (data != nullptr && size >= sizeof event.data)
        std::memcpy(&event.data, data, sizeof event.data);
    self->events.push_back(event);
    return 0;
}

// ---- pictures --------------------------------------------------------------

std::vector<psModelDescripEx2> InstalledModels(psResult* result) {
    std::vector<psModelDescripEx2> records;
    pslStream stream{};
    stream.pContext = &records;
    stream.nProgressMode = psProgressMode::kNone;
    stream.Write = [](pslStream* self, const void* buffer, uint32_t* size, psResult* written) {
        auto* list = static_cast<std::vector<psModelDescripEx2>*>(self->pContext);
        psModelDescripEx2 record;
        std::memcpy(&record, buffer, std::min<size_t>(*size, sizeof record));
        list->push_back(record);
        *written = 0;
    };
    *result = gpcam::SetupApi()->GetInstalledCameraModelsEx2(&stream);
    return records;
}

std::vector<uint8_t> MakeJpeg(int width, int height, int seed) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rgb.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t((x * 255 / width + seed) & 0xFF);
            row[size_t(x) * 3 + 1] = uint8_t((y * 255 / height + seed * 3) & 0xFF);
            row[size_t(x) * 3 + 2] = uint8_t((x + y + seed * 7) & 0xFF);
        }
    }
    fixtures::JpegOptions options;
    options.quality = 85;
    return fixtures::EncodeJpeg(rgb, uint32_t(width), uint32_t(height), options);
}

std::vector<uint8_t> WithExifThumbnail(const std::vector<uint8_t>& jpeg,
                                       const std::vector<uint8_t>& thumbnail) {
    // TIFF, little-endian: an empty IFD0 linking to IFD1, whose two entries
    // give the offset and length of the thumbnail that follows it.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
    PutLe32(tiff, 8);   // IFD0
    PutLe16(tiff, 0);   // no entries
    PutLe32(tiff, 14);  // IFD1
    PutLe16(tiff, 2);
    const uint32_t thumbnailAt = 14 + 2 + 2 * 12 + 4;
    PutLe16(tiff, 0x0201);  // JPEGInterchangeFormat
    PutLe16(tiff, 4);
    PutLe32(tiff, 1);
    PutLe32(tiff, thumbnailAt);
    PutLe16(tiff, 0x0202);  // JPEGInterchangeFormatLength
    PutLe16(tiff, 4);
    PutLe32(tiff, 1);
    PutLe32(tiff, uint32_t(thumbnail.size()));
    PutLe32(tiff, 0);  // no further IFD
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());

    std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    uint32_t length = uint32_t(app1.size() + 2);
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());  // after the SOI marker
    return out;
}

}  // namespace gptest
