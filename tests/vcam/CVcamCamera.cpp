#include "CVcamCamera.h"

#include <gphoto2/gphoto2-port-result.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

#include "VcamExifThumbnail.h"
#include "VcamHang.h"
#include "simcam/SimModels.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimShot.h"

namespace vcam {

namespace {

// Where the fields of a command packet and of an answer sit.
constexpr int kHeaderSize = 0x40;
constexpr int kPayloadAt = 0x50;
constexpr uint32_t kShortAnswer = 0x201;  // an answer that holds its data
constexpr uint32_t kLongAnswer = 0x202;   // a length, then the data on its own
constexpr uint32_t kTransferLength = 0x1400;
constexpr size_t kInterruptSize = 0x17;
// Interrupt codes of a capture.
constexpr uint8_t kCaptureStep = 0x0A;
constexpr uint8_t kStepStarted = 0x1C, kStepStored = 0x1D, kStepFailed = 0x0A;
constexpr uint8_t kThumbnailDescriptor = 0x08, kFullDescriptor = 0x0C;
// Transfer mode bits.
constexpr uint32_t kThumbToHost = 0x1, kFullToHost = 0x2, kThumbToCard = 0x4, kFullToCard = 0x8;
// Picture numbers run from 0001 to 9999.
constexpr int kHighestNumber = 9999;
// The longest a real camera keeps an empty interrupt read waiting here.
constexpr int kInterruptWaitMs = 50;

uint32_t Le32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
void PutLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}
void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t room) {
    std::memcpy(out.data() + at, text.data(), std::min(text.size(), room - 1));
}

// The NUL-terminated strings of a payload, in order.
std::vector<std::string> Strings(const std::vector<uint8_t>& payload, size_t from) {
    std::vector<std::string> strings;
    size_t at = from;
    while (at < payload.size()) {
        size_t end = at;
        while (end < payload.size() && payload[end] != 0) ++end;
        strings.emplace_back(payload.begin() + long(at), payload.begin() + long(end));
        at = end + 1;
    }
    return strings;
}

// The shot's pictures as the camera writes them: a JPEG carries its
// thumbnail in the Exif block; a raw shot's thumbnail is its THM file.
simcam::SimPictures TakePictures(const simcam::SimShot& shot) {
    simcam::SimPictures pictures = simcam::SynthesisePictures(shot);
    if (!pictures.bRaw)
        pictures.fullView = WithExifThumbnail(pictures.fullView, pictures.thumbnail);
    return pictures;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

}  // namespace

std::shared_ptr<CVcamCamera> CVcamCamera::Of(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<CVcamCamera>> cameras;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<CVcamCamera>& camera = cameras[folder];
    if (!camera) camera = std::make_shared<CVcamCamera>(folder);
    return camera;
}

CVcamCamera::CVcamCamera(const std::string& folder)
    : m_control(folder),
      m_card(m_control.CardFolder()),
      m_pIds(&ModelIds(m_control.Get("model", "G2"))) {
    const simcam::SimModel* model = simcam::FindModel(m_pIds->pszSimName);
    m_zoomMax = model != nullptr ? model->nZoomMax : 0;
    std::optional<CVcamMemory> memory = LoadMemory(MemoryPath());
    if (memory) {
        m_memory = *memory;
    } else {
        PowerOn();
    }
    SaveBlock("block.bin");
}

// The file the camera's memory lives in: camera.conf "state", a name in the
// camera's folder.
std::string CVcamCamera::MemoryPath() const {
    std::string name = m_control.Get("state", "camera.state");
    if (name.empty() || name.find('/') != std::string::npos) name = "camera.state";
    return m_control.Folder() + "/" + name;
}

void CVcamCamera::Remember() const {
    SaveMemory(MemoryPath(), m_memory);
}

// The first time the camera is switched on: a formatted card, or one that
// already holds pictures (camera.conf "card_pictures"), the block of a
// camera just switched on, the owner and the file number it was sold with.
void CVcamCamera::PowerOn() {
    const simcam::SimModel* model = simcam::FindModel(m_pIds->pszSimName);
    m_memory = CVcamMemory{};
    m_memory.m_block =
        simcam::InitialReleaseParams(model != nullptr ? *model : simcam::DefaultModel());
    m_memory.m_strOwner = m_control.Get("owner", "");
    m_memory.m_nLastNumber =
        int(std::clamp(m_control.GetNumber("first_file_number", 1), 1L, long(kHighestNumber))) - 1;
    m_card.Format();
    FillCard(int(std::clamp(m_control.GetNumber("card_pictures", 0), 0L, 200L)));
    Remember();
}

// Pictures taken a day ago with the block of a camera just switched on
// (Program, 1/250 s, f/4.0), small and normal so they are quick to make,
// one a minute, numbered on from the camera's memory.
void CVcamCamera::FillCard(int count) {
    const simcam::SimModel* found = simcam::FindModel(m_pIds->pszSimName);
    const simcam::SimModel& model = found != nullptr ? *found : simcam::DefaultModel();
    psReleaseParams block = m_memory.m_block;
    block.nImageSize = psImageSize::kSmall;
    block.nJpegQuality = psQuality::kNormal;
    const std::time_t start = std::time(nullptr) - 24 * 60 * 60;
    for (int i = 0; i < count && NextNumber() <= kHighestNumber; ++i) {
        std::time_t taken = start + 60 * i;
        simcam::SimShot shot = simcam::PlanShot(model, block, 0, m_memory.m_strOwner, taken);
        StoreOnCard(TakePictures(shot), taken, false);
    }
    // The card was formatted, and its folders made, before the first of them.
    m_card.SetFolderTimes(start - 60);
}

bool CVcamCamera::IsUnplugged() const {
    return m_control.Get("unplugged") == "1";
}

void CVcamCamera::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bulkIn.clear();
    m_interrupts.clear();
    ClearHang(m_control);
}

void CVcamCamera::Connect() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bulkIn.clear();
    m_interrupts.clear();
    std::optional<CVcamMemory> memory = LoadMemory(MemoryPath());
    if (memory) m_memory = *memory;
    if (m_control.Get("power_cycle") == "1") {
        // Switched off and on: the lens retracts to its widest, the next
        // connection wakes the camera, remote capture has ended. The
        // settings, the owner and the file number stay in the camera's
        // memory, as they do on a PowerShot.
        m_control.Set("power_cycle", "0");
        m_control.Log("power cycle");
        m_memory.m_bWoken = false;
        m_memory.m_nZoom = 0;
        m_memory.m_nTransferMode = 0;
        const simcam::SimModel* model = simcam::FindModel(m_pIds->pszSimName);
        if (model != nullptr)
            simcam::SetFocalLength(m_memory.m_block, simcam::FocalLengthAt(*model, 0));
        Remember();
    }
    m_bRemote = false;
    SaveBlock("block.bin");
}

void CVcamCamera::PullCable() {
    m_control.Set("unplugged", "1");
    m_control.Log("cable pulled");
}

void CVcamCamera::SaveBlock(const char* name) const {
    m_control.WriteBytes(name, reinterpret_cast<const uint8_t*>(&m_memory.m_block),
                         sizeof m_memory.m_block);
}

// ---- the control pipe: handshake and commands ----------------------------

int CVcamCamera::MsgRead(int request, int value, uint8_t* bytes, int size) {
    if (IsUnplugged()) return GP_ERROR_IO_READ;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(bytes, 0, size_t(size));
    if (request == 0x0C && value == 0x55 && size >= 1) {
        // 'C': woken up by this connection; 'A': it was awake already.
        bytes[0] = m_memory.m_bWoken ? 'A' : 'C';
        return 1;
    }
    if (request == 0x04 && value == 0x01 && size >= 0x58) {
        PutLe32(bytes + 0x4C, kTransferLength);
        return 0x58;
    }
    if (request == 0x04 && value == 0x04 && size >= 0x50) return 0x50;
    m_control.Log("unknown control read " + Hex(uint32_t(request)) + " " + Hex(uint32_t(value)));
    return GP_ERROR_IO_READ;
}

int CVcamCamera::MsgWrite(int request, int value, const uint8_t* bytes, int size) {
    if (IsUnplugged()) return GP_ERROR_IO_WRITE;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (request == 0x04 && value == 0x11 && size == 0x50) {
        // The last step of waking the camera: 0x44 bytes in two reads and a
        // 16-byte interrupt packet that says the camera is ready.
        m_bulkIn.assign(0x44, 0);
        m_bulkIn[0x40] = 0x04;
        m_interrupts.push_back(Bytes(0x10, 0));
        m_memory.m_bWoken = true;
        Remember();
        return size;
    }
    if (value == 0x10 && size >= kPayloadAt) {
        m_bulkIn.clear();
        Command(bytes, size);
        return size;
    }
    m_control.Log("unknown control write " + Hex(uint32_t(request)) + " " + Hex(uint32_t(value)));
    return GP_ERROR_IO_WRITE;
}

int CVcamCamera::Read(uint8_t* bytes, int size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bulkIn.empty()) return IsUnplugged() ? GP_ERROR_IO_READ : GP_ERROR_TIMEOUT;
    int count = std::min(size, int(m_bulkIn.size()));
    std::copy(m_bulkIn.begin(), m_bulkIn.begin() + count, bytes);
    m_bulkIn.erase(m_bulkIn.begin(), m_bulkIn.begin() + count);
    return count;
}

int CVcamCamera::CheckInterrupt(uint8_t* bytes, int size, int timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_control.Get("stray_interrupt") == "1") {
            // A packet no capture asked for, as a button pressed on the
            // camera may send.
            m_control.Set("stray_interrupt", "0");
            m_control.Log("stray interrupt");
            Bytes packet(0x10, 0);
            packet[4] = 0x05;
            m_interrupts.push_back(packet);
        }
        if (!m_interrupts.empty()) {
            Bytes packet = std::move(m_interrupts.front());
            m_interrupts.pop_front();
            int count = std::min(size, int(packet.size()));
            std::memcpy(bytes, packet.data(), size_t(count));
            return count;
        }
    }
    if (IsUnplugged()) return GP_ERROR_IO_READ;
    // Nothing to report: the read waits as the real pipe does, shortened so
    // the tests do not idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, kInterruptWaitMs)));
    return GP_ERROR_TIMEOUT;
}

void CVcamCamera::Command(const uint8_t* packet, int size) {
    uint8_t code = packet[0x44], group = packet[0x47];
    uint32_t kind = Le32(packet + 4);
    Bytes payload(packet + kPayloadAt, packet + size);
    if (group == 0x11)
        StorageCommand(code, kind, packet, payload);
    else if (group == 0x12)
        CameraCommand(code, packet, payload);
    else {
        m_control.Log("unknown command " + Hex(code) + " " + Hex(group));
        Answer(packet, 0x54, VcamStatus::kBadParameters, {});
    }
}

// An answer that carries its data: the header, the status word at 0x50, the
// data after it, `total` bytes in all.
void CVcamCamera::Answer(const uint8_t* packet, uint32_t total, uint32_t status,
                         const Bytes& data) {
    Bytes answer(std::max<size_t>(total, kPayloadAt + 4), 0);
    PutLe32(answer.data(), total - kHeaderSize);
    PutLe32(answer.data() + 4, Le32(packet + 4) | 0x100);
    answer[0x40] = 0x02;
    answer[0x44] = packet[0x44];
    answer[0x47] = packet[0x47];
    PutLe32(answer.data() + 0x48, total - kHeaderSize);
    PutLe32(answer.data() + 0x4C, Le32(packet + 0x4C));
    PutLe32(answer.data() + kPayloadAt, status);
    std::copy_n(data.begin(), std::min(data.size(), answer.size() - kPayloadAt - 4),
                answer.begin() + kPayloadAt + 4);
    m_bulkIn.insert(m_bulkIn.end(), answer.begin(), answer.end());
}

// A long answer: a header that gives the length at offset 6, then the data.
void CVcamCamera::LongAnswer(const uint8_t* packet, const Bytes& data) {
    Bytes header(kHeaderSize, 0);
    PutLe32(header.data() + 4, Le32(packet + 4) | 0x100);
    PutLe32(header.data() + 6, uint32_t(data.size()));
    m_bulkIn.insert(m_bulkIn.end(), header.begin(), header.end());
    m_bulkIn.insert(m_bulkIn.end(), data.begin(), data.end());
}

// ---- file commands -------------------------------------------------------

void CVcamCamera::StorageCommand(uint8_t code, uint32_t kind, const uint8_t* packet,
                                 const Bytes& payload) {
    std::vector<std::string> strings;
    switch (code) {
        case 0x01:  // get file or its thumbnail
            GetFile(packet, payload);
            return;
        case 0x09: {  // disk information
            uint64_t capacity = uint64_t(m_control.GetNumber("card_kb", 64 * 1024)) * 1024;
            uint64_t used = m_card.UsedBytes();
            Bytes data(8, 0);
            PutLe32(data.data(), uint32_t(capacity));
            PutLe32(data.data() + 4, uint32_t(capacity > used ? capacity - used : 0));
            Answer(packet, 0x5C, VcamStatus::kOk, data);
            return;
        }
        case 0x0A:  // the card's drive name
            if (kind == kLongAnswer) {
                std::string name = kDriveName;
                LongAnswer(packet, Bytes(name.begin(), name.end() + 1));
                return;
            }
            break;
        case 0x0B: {  // directory entries
            int depth = payload.empty() ? 0 : payload[0];
            strings = Strings(payload, 1);
            std::string path = strings.empty() ? "" : strings[0];
            std::optional<Bytes> listing = m_card.List(path, depth, ListingFaults());
            m_control.Log("list " + path + " depth " + std::to_string(depth));
            LongAnswer(packet, listing.value_or(Bytes{}));
            return;
        }
        case 0x0D: {  // delete a file: folder, name
            strings = Strings(payload, 0);
            bool deleted = strings.size() >= 2 && m_control.Get("refuse_delete") != "1" &&
                           m_card.Delete(strings[0], strings[1]);
            m_control.Log("delete " + (strings.size() >= 2 ? strings[0] + "\\" + strings[1] : ""));
            Answer(packet, 0x54, deleted ? VcamStatus::kOk : VcamStatus::kFileNotFound, {});
            return;
        }
        case 0x0E:  // file attributes: word, folder, name
            if (payload.size() > 4) {
                strings = Strings(payload, 4);
                if (strings.size() >= 2)
                    m_card.SetAttributes(strings[0] + "\\" + strings[1],
                                         uint8_t(Le32(payload.data())));
            }
            Answer(packet, 0x54, VcamStatus::kOk, {});
            return;
        case 0x05:  // make and remove folders, set a file's time
        case 0x06:
        case 0x0F:
            Answer(packet, 0x54, VcamStatus::kOk, {});
            return;
        default:
            break;
    }
    m_control.Log("unknown file command " + Hex(code));
    Answer(packet, 0x54, VcamStatus::kBadParameters, {});
}

// Payload: a word (1 for the thumbnail), the host's transfer length, the
// file's path. A JPEG's thumbnail is the first part of the file, with the
// Exif block.
void CVcamCamera::GetFile(const uint8_t* packet, const Bytes& payload) {
    bool thumbnail = payload.size() >= 4 && Le32(payload.data()) == 1;
    std::vector<std::string> strings = Strings(payload, 8);
    std::string path = strings.empty() ? "" : strings[0];
    m_control.Log(std::string(thumbnail ? "thumbnail " : "get ") + path);
    std::optional<Bytes> bytes = m_card.Read(path);
    if (!bytes) {
        LongAnswer(packet, {});
        return;
    }
    if (thumbnail) {
        LongAnswer(packet, JpegHeaderPart(*bytes));
        return;
    }
    if (m_control.Get("short_download") == "1") {
        // The camera says the file is shorter than it is, and sends that much.
        m_control.Set("short_download", "0");
        m_control.Log("short download");
        LongAnswer(packet, Bytes(bytes->begin(), bytes->begin() + long(bytes->size() / 2)));
        return;
    }
    if (m_control.Get("unplug_during_download") == "1") {
        // Half the file reaches the host, then the cable comes out.
        m_control.Set("unplug_during_download", "0");
        LongAnswer(packet, *bytes);
        m_bulkIn.resize(kHeaderSize + bytes->size() / 2);
        PullCable();
        return;
    }
    LongAnswer(packet, *bytes);
}

// camera.conf "folder_times_move=1": folder entries take the time of the
// newest file in them, as a camera whose folders' times followed every write
// would list them; "listed_size=N": the last picture taken is listed with N
// bytes.
CVcamListingFaults CVcamCamera::ListingFaults() const {
    CVcamListingFaults faults;
    faults.m_bFolderTimesMove = m_control.Get("folder_times_move") == "1";
    const std::string listed = m_control.Get("listed_size");
    if (!listed.empty() && !m_strLastPicture.empty()) {
        faults.m_strSizeOf = m_strLastPicture;
        faults.m_nListedSize = uint32_t(std::strtoul(listed.c_str(), nullptr, 0));
    }
    return faults;
}

// ---- camera commands -----------------------------------------------------

void CVcamCamera::CameraCommand(uint8_t code, const uint8_t* packet, const Bytes& payload) {
    switch (code) {
        case 0x01: {  // identify: firmware, model, owner
            Bytes data(0x4C - 4, 0);
            PutLe32(data.data() + 4, m_pIds->nFirmware);
            PutText(data, 8, m_pIds->pszIdentity, 32);
            PutText(data, 40, m_memory.m_strOwner, 32);
            Answer(packet, 0x9C, VcamStatus::kOk, data);
            return;
        }
        case 0x03: {  // the camera's clock
            Bytes data(0x0C, 0);
            PutLe32(data.data(), uint32_t(std::time(nullptr)));
            Answer(packet, 0x60, VcamStatus::kOk, data);
            return;
        }
        case 0x05: {  // owner name
            std::vector<std::string> strings = Strings(payload, 0);
            m_memory.m_strOwner = strings.empty() ? "" : strings[0].substr(0, 31);
            m_control.Log("owner " + m_memory.m_strOwner);
            Remember();
            Answer(packet, 0x54, VcamStatus::kOk, {});
            return;
        }
        case 0x0A: {  // power: good, on the mains adapter
            Bytes data(4, 0);
            data[0] = 0x06;
            Answer(packet, 0x58, VcamStatus::kOk, data);
            return;
        }
        case 0x13:
            RemoteControl(packet, payload);
            return;
        case 0x17:  // download the shot just sent to the host
            RetrieveCapture(packet, payload);
            return;
        case 0x1F:  // picture abilities: the G2 sends 0x334 bytes
            Answer(packet, 0x384, VcamStatus::kOk, {});
            return;
        case 0x04:  // set the clock
        case 0x20:  // lock the keys, screen off
            Answer(packet, 0x54, VcamStatus::kOk, {});
            return;
        default:
            m_control.Log("unknown camera command " + Hex(code));
            Answer(packet, 0x54, VcamStatus::kBadParameters, {});
    }
}

// Remote capture: a word naming the step, then up to two parameter words.
void CVcamCamera::RemoteControl(const uint8_t* packet, const Bytes& payload) {
    uint32_t step = payload.size() >= 4 ? Le32(payload.data()) : 0xFFFFFFFF;
    uint32_t word1 = payload.size() >= 12 ? Le32(payload.data() + 8) : 0;
    m_control.Log("control " + Hex(step));
    uint32_t status = VcamStatus::kOk;
    Bytes data;
    uint32_t total = 0x5C;
    switch (step) {
        case 0x00:  // start: the lens comes out
            m_bRemote = true;
            break;
        case 0x01:  // end
            m_bRemote = false;
            break;
        case 0x04:
            if (m_control.Get("unplug_during_release") == "1") {
                // The cable comes out as the shutter is released: no answer
                // and no capture steps reach the host.
                m_control.Set("unplug_during_release", "0");
                PullCable();
                return;
            }
            status = m_bRemote ? ReleaseShutter() : VcamStatus::kNotInCaptureMode;
            if (m_control.Get("unplug_after_release") == "1") {
                // The picture is on the card; the cable comes out before
                // the answer and the capture steps reach the host.
                m_control.Set("unplug_after_release", "0");
                m_interrupts.clear();
                PullCable();
                return;
            }
            break;
        case 0x07:  // settings block: 0x30, then the driver's 47 bytes
            if (payload.size() >= 8 + 0x2F) {
                // Focal length (offsets 40 to 47) is the camera's to say.
                std::memcpy(&m_memory.m_block, payload.data() + 8, 40);
                SaveBlock("block.bin");
                Remember();
            } else {
                status = VcamStatus::kBadParameters;
            }
            break;
        case 0x09:
            m_memory.m_nTransferMode = word1;
            Remember();
            break;
        case 0x0A:
            total = 0x8C;
            data.assign(8 + sizeof m_memory.m_block, 0);
            std::memcpy(data.data() + 8, &m_memory.m_block, sizeof m_memory.m_block);
            break;
        case 0x0B:
            total = 0x60;
            data.assign(12, 0);
            data[8] = uint8_t(m_memory.m_nZoom);
            data[10] = uint8_t(m_zoomMax);
            break;
        case 0x0C: {
            m_memory.m_nZoom = std::min(word1, m_zoomMax);
            const simcam::SimModel* model = simcam::FindModel(m_pIds->pszSimName);
            if (model != nullptr)
                simcam::SetFocalLength(m_memory.m_block,
                                       simcam::FocalLengthAt(*model, m_memory.m_nZoom));
            SaveBlock("block.bin");
            Remember();
            break;
        }
        default:
            break;
    }
    Answer(packet, total, status, data);
}

// The shot as the block asks for it, onto the card when the transfer mode
// says so, to the host when it asks for it; the interrupt pipe then tells
// its steps. Refused shots and a full card leave the card as it was.
uint32_t CVcamCamera::ReleaseShutter() {
    SaveBlock("release.bin");
    if (m_control.Get("refuse_capture") == "1") {
        Bytes failed(kInterruptSize, 0);
        failed[4] = kCaptureStep;
        failed[12] = kStepFailed;
        PutLe32(failed.data() + 0x0C + 4, 0x01);
        m_interrupts.push_back(failed);
        return VcamStatus::kOk;
    }
    const simcam::SimModel* model = simcam::FindModel(m_pIds->pszSimName);
    const std::time_t taken = std::time(nullptr);
    simcam::SimShot shot =
        simcam::PlanShot(model != nullptr ? *model : simcam::DefaultModel(), m_memory.m_block,
                         m_memory.m_nZoom, m_memory.m_strOwner, taken);
    simcam::SimPictures pictures = TakePictures(shot);

    // Mode 0 is the camera's own (nothing asked yet): to the card.
    const uint32_t mode = m_memory.m_nTransferMode;
    const bool toCard = mode == 0 || (mode & (kThumbToCard | kFullToCard)) != 0;
    if (toCard) {
        uint64_t needed =
            pictures.fullView.size() + (pictures.bRaw ? pictures.thumbnail.size() : 0);
        uint64_t capacity = uint64_t(m_control.GetNumber("card_kb", 64 * 1024)) * 1024;
        if (m_card.UsedBytes() + needed > capacity) return VcamStatus::kCardFull;
        if (NextNumber() > kHighestNumber) return VcamStatus::kCardFull;
        if (m_control.Get("store_nothing") == "1") {
            // A camera that reports the shot done and writes nothing.
            m_control.Set("store_nothing", "0");
            m_control.Log("stored nothing");
        } else {
            StoreOnCard(pictures, taken);
        }
    } else {
        m_control.Log("shot to the host");
    }
    QueueCaptureSteps(pictures);
    return VcamStatus::kOk;
}

// Continuous numbering ("File No. Reset" off): one on from the camera's
// memory, or from the highest number on the card when that is higher.
int CVcamCamera::NextNumber() const {
    return std::max(m_memory.m_nLastNumber, m_card.HighestNumber()) + 1;
}

void CVcamCamera::StoreOnCard(const simcam::SimPictures& pictures, std::time_t taken, bool log) {
    const int number = NextNumber();
    char stem[16];
    std::snprintf(stem, sizeof stem, "%s_%04d", pictures.bRaw ? "CRW" : "IMG", number);
    const int folderFiles = int(std::clamp(m_control.GetNumber("folder_files", 100), 1L, 9999L));
    std::string base = CVcamCard::PictureFolder(number, folderFiles) + "\\" + stem;
    m_strLastPicture = base + (pictures.bRaw ? ".CRW" : ".JPG");
    if (pictures.bRaw) {
        m_card.Write(base + ".CRW", pictures.fullView, taken);
        m_card.Write(base + ".THM", pictures.thumbnail, taken);
    } else {
        Bytes jpeg = pictures.fullView;
        if (m_control.Get("cut_picture") == "1" && jpeg.size() > 1024) {
            // A camera whose write to the card stopped short of the end.
            m_control.Set("cut_picture", "0");
            jpeg.resize(jpeg.size() - 1024);
        }
        m_card.Write(base + ".JPG", jpeg, taken);
    }
    m_memory.m_nLastNumber = number;
    Remember();
    if (log) m_control.Log(std::string("shot ") + stem);
}

// 0x0A/0x1C as the shot starts; the thumbnail's and the full picture's
// descriptors when the transfer mode sends them to the host (key at 0x0C,
// size at 0x11, as a G2 sends them); 0x0A/0x1D once it is done.
void CVcamCamera::QueueCaptureSteps(const simcam::SimPictures& pictures) {
    const uint32_t mode = m_memory.m_nTransferMode;
    auto step = [](uint8_t code) {
        Bytes packet(kInterruptSize, 0);
        packet[4] = kCaptureStep;
        packet[12] = code;
        return packet;
    };
    auto descriptor = [this](uint8_t code, size_t size) {
        Bytes packet(kInterruptSize, 0);
        packet[0] = 0x02;
        packet[4] = code;
        packet[8] = uint8_t(kInterruptSize);
        PutLe32(packet.data() + 0x0C, m_nCaptureKey);
        packet[0x10] = 0x01;
        PutLe32(packet.data() + 0x11, uint32_t(size));
        packet[0x16] = 0xB0;
        return packet;
    };
    m_interrupts.push_back(step(kStepStarted));
    if ((mode & (kThumbToHost | kFullToHost)) != 0) {
        ++m_nCaptureKey;
        m_capturedThumbnail = pictures.thumbnail;
        m_capturedFull = pictures.fullView;
        if (mode & kThumbToHost)
            m_interrupts.push_back(descriptor(kThumbnailDescriptor, m_capturedThumbnail.size()));
        if (mode & kFullToHost)
            m_interrupts.push_back(descriptor(kFullDescriptor, m_capturedFull.size()));
    }
    m_interrupts.push_back(step(kStepStored));
}

// Payload: 0, the host's transfer length, what to send (1 the thumbnail, 2
// the full picture), the key of the shot.
void CVcamCamera::RetrieveCapture(const uint8_t* packet, const Bytes& payload) {
    uint32_t what = payload.size() >= 12 ? Le32(payload.data() + 8) : 0;
    uint32_t key = payload.size() >= 16 ? Le32(payload.data() + 12) : 0;
    m_control.Log("retrieve " + Hex(what));
    if (key != m_nCaptureKey || key == 0) {
        LongAnswer(packet, {});
        return;
    }
    LongAnswer(packet, what == 1 ? m_capturedThumbnail : what == 2 ? m_capturedFull : Bytes{});
}

}  // namespace vcam
