// What the libgphoto2 backend's tests share: the fake camera (the fixture
// camera library in a folder of its own), a stream record over memory, a
// connection through the backend's setup library with a hand-pumped owner
// window, and the pictures the fake camera serves.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "psdk/psCQueuedWindowHandle.h"
#include "psdkinc/psRecords.h"
#include "psdkinc/psSetup.h"
#include "support/CTempFolder.h"

namespace gptest {

// The fixture camera on "disk:<folder>", named as the backend's port
// override for as long as it lives.
class CFakeCamera {
public:
    explicit CFakeCamera(const std::string& model = "Canon PowerShot G2");
    ~CFakeCamera();

    const std::string& Folder() const { return m_folder.Path(); }
    void Set(const std::string& key, const std::string& value);
    void Unset(const std::string& key);
    void Serve(const std::string& file, const std::vector<uint8_t>& bytes);
    // The calls the camera library saw, without their thread ids.
    std::vector<std::string> Calls() const;
    bool Saw(const std::string& call) const;
    // The threads the calls came from.
    std::set<std::string> CallThreads() const;

private:
    void WriteConf() const;

    CTempFolder m_folder;
    std::map<std::string, std::string> m_conf;
};

// A stream record that collects what a driver writes. Writes can be made to
// fail after a number of bytes.
class CMemorySink {
public:
    explicit CMemorySink(uint16_t progressMode = 3);
    pslStream* Record() { return &m_record; }

    std::vector<uint8_t> bytes;
    std::vector<int> progress;
    int nOpens = 0;
    int nCloses = 0;
    uint32_t nOpenMode = 0;
    psResult failWith = 0;         // the result of a failing write
    size_t nFailAfter = SIZE_MAX;  // bytes accepted before writes fail

private:
    static CMemorySink* Of(pslStream* record);
    pslStream m_record;
};

struct RecordedEvent {
    uint32_t code;
    psEventData data;
};

// One connection through gpcam::SetupApi(), as the SDK makes it: port,
// driver, Open with the event callback, with a queued window as owner.
class CGpConnection {
public:
    CGpConnection();
    ~CGpConnection();

    psResult Connect(uint16_t portKind = 3);
    void Disconnect();
    psResult Control(uint32_t command, uint32_t inSize = 0, const void* inData = nullptr,
                     uint32_t outSize = 0, void* outData = nullptr);
    psResult GetReleaseData(uint32_t kind, uint32_t word, CMemorySink& sink);
    // Pumps the window until `count` events have arrived (false on timeout).
    bool WaitForEvents(size_t count);
    // Pumps the window until an event with this code has arrived.
    bool WaitForEvent(uint32_t code);

    const psSetupApi* setup;
    psCQueuedWindowHandle window;
    psPortDescrip port{};
    pslBASE_API* driver = nullptr;
    psHandle handle = 0;
    std::vector<RecordedEvent> events;

private:
    static psResult OnEvent(uint32_t code, const void* data, uint32_t size, void* context);
};

// The records GetInstalledCameraModelsEx2 of the backend's setup library
// writes, in order; `result` takes its result.
std::vector<psModelDescripEx2> InstalledModels(psResult* result);

// A baseline JPEG of a smooth gradient, quality 85.
std::vector<uint8_t> MakeJpeg(int width, int height, int seed);
// The JPEG with an Exif block whose IFD1 holds `thumbnail`, as a camera
// writes IMG_0001.JPG.
std::vector<uint8_t> WithExifThumbnail(const std::vector<uint8_t>& jpeg,
                                       const std::vector<uint8_t>& thumbnail);

}  // namespace gptest
