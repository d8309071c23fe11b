// A PowerShot on the end of a USB cable, answering the canon camera
// library's protocol: the control-pipe handshake, the commands written to the
// control pipe with their answers read from the bulk pipe (a 0x40-byte header,
// then the answer; "long" answers give only the length in the header and
// send the data after it), and the interrupt pipe that reports the steps of
// a remote capture. Shots are taken by the simulated camera's scene and
// encoders with the settings block the camera holds, and land on the card.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VcamCard.h"
#include "VcamControl.h"
#include "VcamMemory.h"
#include "psdkinc/psReleaseParams.h"
#include "simcam/SimPictureSynth.h"

namespace vcam {

// The camera's status words (offset 0x50 of an answer).
namespace VcamStatus {
constexpr uint32_t kOk = 0;
constexpr uint32_t kFileNotFound = 0x02000022;
constexpr uint32_t kCardFull = 0x0200002A;
constexpr uint32_t kNotInCaptureMode = 0x02000085;
constexpr uint32_t kBadParameters = 0x02000086;
}  // namespace VcamStatus

class CVcamCamera {
public:
    // The camera whose folder this is, made when it is first plugged in.
    static std::shared_ptr<CVcamCamera> Of(const std::string& folder);

    explicit CVcamCamera(const std::string& folder);

    const CVcamControl& Control() const { return m_control; }
    const VcamModelIds& Ids() const { return *m_pIds; }
    bool IsUnplugged() const;

    // The port library's operations, each with libgphoto2's result codes.
    int MsgRead(int request, int value, uint8_t* bytes, int size);
    int MsgWrite(int request, int value, const uint8_t* bytes, int size);
    int Read(uint8_t* bytes, int size);
    int CheckInterrupt(uint8_t* bytes, int size, int timeoutMs);
    // The camera's end of a USB reset: answers not yet read are gone, and
    // a camera that stopped answering answers again.
    void Reset();
    // A new connection: the camera as it was left (another process may have
    // used it since), switched off and on first when camera.conf asks for it.
    void Connect();

private:
    using Bytes = std::vector<uint8_t>;

    void Command(const uint8_t* packet, int size);
    void Answer(const uint8_t* packet, uint32_t total, uint32_t status, const Bytes& data);
    void LongAnswer(const uint8_t* packet, const Bytes& data);
    void StorageCommand(uint8_t code, uint32_t kind, const uint8_t* packet, const Bytes& payload);
    void CameraCommand(uint8_t code, const uint8_t* packet, const Bytes& payload);
    void RemoteControl(const uint8_t* packet, const Bytes& payload);
    uint32_t ReleaseShutter();
    void StoreOnCard(const simcam::SimPictures& pictures, std::time_t taken, bool log = true);
    void QueueCaptureSteps(const simcam::SimPictures& pictures);
    void RetrieveCapture(const uint8_t* packet, const Bytes& payload);
    void GetFile(const uint8_t* packet, const Bytes& payload);
    CVcamListingFaults ListingFaults() const;
    void PullCable();
    void SaveBlock(const char* name) const;
    std::string MemoryPath() const;
    void Remember() const;
    void PowerOn();
    void FillCard(int count);
    int NextNumber() const;

    mutable std::mutex m_mutex;
    CVcamControl m_control;
    CVcamCard m_card;
    const VcamModelIds* m_pIds;
    uint32_t m_zoomMax = 0;
    CVcamMemory m_memory;  // what the camera keeps while it stays on
    bool m_bRemote = false;
    std::string m_strLastPicture;  // the card path of the last picture stored
    // The last shot sent to the host (transfer mode "to PC"), by its key.
    uint32_t m_nCaptureKey = 0;
    Bytes m_capturedThumbnail;
    Bytes m_capturedFull;
    std::deque<uint8_t> m_bulkIn;
    std::deque<Bytes> m_interrupts;
};

}  // namespace vcam
