#include "GpTestSupport.h"

#include <jpeglib.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpSetupApi.h"
#include "psdkinc/psEvents.h"

// libgphoto2 2.5's port libraries leak a few bytes each time the port list
// is loaded. The allocation sits in a library that is unloaded again, so
// only a full unwind reaches the libgphoto2 call the suppression names.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:gp_port_info_list_load\n";
}

namespace gptest {

namespace {

std::string MakeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return {};
    return buffer.data();
}

// libgphoto2 loads only the fixture camera library, and nothing of the test
// touches the real home folder.
struct ProcessEnvironment {
    std::string strHome = MakeTempFolder("gpcam-home-");
    ProcessEnvironment() {
        setenv("CAMLIBS", GPCAM_FIXTURE_CAMLIBS, 1);
        setenv("HOME", strHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (strHome + "/.config").c_str(), 1);
    }
    ~ProcessEnvironment() {
        std::error_code ignored;
        std::filesystem::remove_all(strHome, ignored);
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

CTempFolder::CTempFolder() : m_strPath(MakeTempFolder("gpcam-")) {}

CTempFolder::~CTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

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

std::vector<uint8_t> MakeJpeg(int width, int height, int seed) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = JSAMPLE((x * 255 / width + seed) & 0xFF);
            row[size_t(x) * 3 + 1] = JSAMPLE((y * 255 / height + seed * 3) & 0xFF);
            row[size_t(x) * 3 + 2] = JSAMPLE((x + y + seed * 7) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return jpeg;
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

std::vector<uint8_t> MakeCrw(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out = {'I', 'I'};
    PutLe32(out, 26);  // header length
    for (char c : std::string("HEAPCCDR")) out.push_back(uint8_t(c));
    PutLe32(out, 0x00010002);
    out.resize(26, 0);
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    uint32_t directoryAt = uint32_t(jpeg.size());
    PutLe16(out, 1);
    PutLe16(out, 0x2007);
    PutLe32(out, uint32_t(jpeg.size()));
    PutLe32(out, 0);
    PutLe32(out, directoryAt);
    return out;
}

}  // namespace gptest
