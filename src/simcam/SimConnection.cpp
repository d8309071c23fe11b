/*
 * Plays one camera per connection: a worker thread runs the camera's own time, while the calls
 * from the program answer from state kept under m_mutex. A release command only plans the shot and
 * wakes the worker, which waits out the delays, makes the pictures, stores them under handles and
 * announces them; GetReleaseData then fetches them by handle. Events are posted to the owner
 * window, and Deliver calls the program's callback from there. Apart from entering it, commands
 * need release mode to be on. Once the camera is dead, calls answer COMM_DISCONNECTED and only
 * shutdown events still get through.
 */
#include "simcam/SimConnection.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimTransfer.h"

namespace simcam {

namespace {

using psErr::Llsdk;

// Guards the list of connections only; each connection's own state has its own m_mutex.
std::mutex g_registryMutex;
// Made on first use, as every state of the simulated camera.
std::vector<std::weak_ptr<CSimConnection>>& OpenConnections() {
    static std::vector<std::weak_ptr<CSimConnection>> open;
    return open;
}

// Shared by all connections. It starts above 0 because RunShot takes a handle of 0 to mean that no
// picture was stored.
std::atomic<uint32_t> g_nextPictureHandle{0x1001};

// The data each command takes: its input and output sizes. Command 18's
// output is as long as its input asks.
struct CommandShape {
    uint32_t nCommand;
    uint32_t nIn;
    uint32_t nOut;
};
// The 0 output size of kGetDataItem is not compared; CheckControl takes the expected size from the
// input word instead.
constexpr CommandShape kCommands[] = {
    {psCommand::kEnterReleaseMode, 0, 0},
    {psCommand::kLeaveReleaseMode, 0, 0},
    {psCommand::kRelease, 0, 0},
    {psCommand::kSetReleaseParams, psCommand::kReleaseParamsSize, 0},
    {psCommand::kSetTransferMode, psCommand::kTransferModeSize, 0},
    {psCommand::kGetReleaseParams, 0, psCommand::kReleaseParamsSize},
    {psCommand::kGetZoomPosition, 0, psCommand::kZoomSize},
    {psCommand::kSetZoomPosition, psCommand::kZoomSize, 0},
    {psCommand::kReadValue, 0, psCommand::kValueSize},
    {psCommand::kExchangeRecord, psCommand::kExchangeRecordSize, psCommand::kExchangeRecordSize},
    {psCommand::kGetDataItemSize, 0, psCommand::kValueSize},
    {psCommand::kGetDataItem, psCommand::kValueSize, 0},
    {psCommand::kGetCardSpace, 0, psCommand::kCardSpaceSize},
};

const CommandShape* FindCommand(uint32_t command) {
    for (const CommandShape& shape : kCommands)
        if (shape.nCommand == command) return &shape;
    return nullptr;
}

uint32_t ReadU32(const void* data) {
    // Copied by bytes, since a caller's untyped buffer need not be aligned for a uint32_t.
    uint32_t value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void WriteU32(void* data, uint32_t value) {
    std::memcpy(data, &value, sizeof value);
}

void CopyText(char* field, size_t size, const std::string& text) {
    // Longer text is cut to leave room for the zero: a 32-byte field keeps 31 characters. The size
    // must be at least 1, or the subtraction wraps.
    size_t n = std::min(size - 1, text.size());
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

std::shared_ptr<CSimConnection> CSimConnection::Open(const SimOpenParams& params) {
    std::shared_ptr<CSimConnection> connection(new CSimConnection(params));
    // The worker holds the connection until Close stops it, so the object
    // cannot go away under a running worker.
    connection->m_worker = std::thread([connection] { connection->WorkerLoop(); });
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Stored as a weak pointer, so the list alone does not keep a connection alive.
    OpenConnections().push_back(connection);
    return connection;
}

CSimConnection::CSimConnection(const SimOpenParams& params)
    : m_params(params), m_block(InitialReleaseParams(*params.pModel)) {
    // No lock is needed here, because Open starts the worker only after the constructor has
    // finished.
    m_nAutoPowerOffMs = GetConfig().nAutoPowerOffMs;
    m_lastActivity = Clock::now();
}

CSimConnection::~CSimConnection() {
    // Harmless after an explicit Close: the worker is then no longer joinable, and the list no
    // longer holds this connection.
    Close();
}

void CSimConnection::ForEachOpen(const std::function<void(CSimConnection&)>& fn) {
    // Strong references are collected under the lock and used after it is released, so fn may
    // close a connection, which takes the same mutex, and no object disappears during the loop.
    std::vector<std::shared_ptr<CSimConnection>> open;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        for (const auto& weak : OpenConnections())
            if (auto connection = weak.lock()) open.push_back(connection);
    }
    for (const auto& connection : open)
        if (connection->m_bOpen) fn(*connection);
}

void CSimConnection::Close() {
    // Cleared first, so events already waiting in the owner's queue are dropped by Deliver even
    // while the worker is still stopping.
    m_bOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex the worker waits with, so the change cannot fall between its test
        // and its wait and be missed.
        m_bStop = true;
        m_pendingShot.reset();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        // The last reference may be the worker's own, dropped as it ends.
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
    std::lock_guard<std::mutex> lock(g_registryMutex);
    std::erase_if(OpenConnections(), [this](const std::weak_ptr<CSimConnection>& weak) {
        auto connection = weak.lock();
        // Expired entries go too. When the destructor calls Close, this object's own entry has
        // already expired and is caught by the first test.
        return !connection || connection.get() == this;
    });
}

psResult CSimConnection::Identify(psIdentity* identity) {
    if (!identity) return Llsdk(psErr::INVALID_POINTER);
    if (m_bDead) return Llsdk(psErr::COMM_DISCONNECTED);
    Touch();
    std::memset(identity, 0, sizeof *identity);
    identity->dwModelId = m_params.pModel->dwModelId;
    CopyText(identity->szModelName, sizeof identity->szModelName, m_params.pModel->strIdentityName);
    // The owner comes from the live configuration, so a change shows at once, while the model
    // stays the one the connection was opened with.
    CopyText(identity->szOwner, sizeof identity->szOwner, GetConfig().strOwner);
    CopyText(identity->szFirmware, sizeof identity->szFirmware, m_params.pModel->strFirmware);
    return 0;
}

psResult CSimConnection::Query(uint32_t item, uint32_t* value) {
    if (!value) return Llsdk(psErr::INVALID_POINTER);
    if (m_bDead) return Llsdk(psErr::COMM_DISCONNECTED);
    if (item != psCapability::kQueryCapabilities) return Llsdk(psErr::NOT_SUPPORTED);
    Touch();
    *value = m_params.dwCapabilities;
    return 0;
}

psResult CSimConnection::Control(uint32_t command, uint32_t inSize, const void* inData,
                                 uint32_t outSize, void* outData) {
    if (m_bDead) return Llsdk(psErr::COMM_DISCONNECTED);
    // A configured fault answers before the arguments are checked. Neither it nor a refused
    // command counts as activity, so the idle time runs on.
    if (std::optional<psResult> failure = Faults().CommandFailure(command)) return *failure;
    if (psResult refused = CheckControl(command, inSize, inData, outSize, outData)) return refused;
    Touch();
    return RunCommand(command, inData, outSize, outData);
}

psResult CSimConnection::CheckControl(uint32_t command, uint32_t inSize, const void* inData,
                                      uint32_t outSize, const void* outData) const {
    const CommandShape* shape = FindCommand(command);
    if (!shape) return Llsdk(psErr::NOT_SUPPORTED);
    bool variableOut = command == psCommand::kGetDataItem;
    if (inSize != shape->nIn || (!variableOut && outSize != shape->nOut))
        return Llsdk(psErr::INVALID_LENGTH);
    if ((inSize > 0 && !inData) || (outSize > 0 && !outData)) return Llsdk(psErr::INVALID_POINTER);
    // Must follow the pointer check, because it reads the input. A request for 5000 bytes needs an
    // output size of exactly 5000.
    if (variableOut && outSize != ReadU32(inData)) return Llsdk(psErr::INVALID_LENGTH);
    if (command == psCommand::kEnterReleaseMode &&
        !(m_params.dwCapabilities & psCapability::kRemoteRelease))
        return Llsdk(psErr::NOT_SUPPORTED);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (command != psCommand::kEnterReleaseMode && !m_bReleaseMode)
        return Llsdk(psErr::DEVICE_INVALID);
    return 0;
}

psResult CSimConnection::RunCommand(uint32_t command, const void* inData, uint32_t outSize,
                                    void* outData) {
    // These commands run before the lock below is taken: most of the functions called lock m_mutex
    // themselves, and it cannot be locked twice by one thread.
    switch (command) {
        case psCommand::kRelease:
            return Release();
        case psCommand::kSetZoomPosition:
            return SetZoom(ReadU32(inData));
        case psCommand::kSetTransferMode: {
            psTransferMode mode;
            std::memcpy(&mode, inData, sizeof mode);
            return SetTransferMode(mode);
        }
        case psCommand::kGetDataItem:
            return DataItem(false, outSize, outData);
        case psCommand::kGetDataItemSize:
            return DataItem(true, 0, outData);
        case psCommand::kGetCardSpace:
            return CardSpace(outData);
        default:
            break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (command) {
        case psCommand::kEnterReleaseMode:
            m_bReleaseMode = true;
            return 0;
        case psCommand::kLeaveReleaseMode:
            m_bReleaseMode = false;
            return 0;
        case psCommand::kSetReleaseParams: {
            // Everything reads back as written but the focal length, which
            // is the lens's and follows the zoom.
            psReleaseParams block;
            std::memcpy(&block, inData, sizeof block);
            block.nFocalNum = m_block.nFocalNum;
            block.nFocalDenom = m_block.nFocalDenom;
            m_block = block;
            return 0;
        }
        case psCommand::kGetReleaseParams:
            std::memcpy(outData, &m_block, sizeof m_block);
            return 0;
        case psCommand::kGetZoomPosition:
            // Sends the largest position along with the current one, so a caller can scale its
            // slider without knowing the model.
            WriteU32(outData, psZoom::Make(m_params.pModel->nZoomMax, m_nZoom));
            return 0;
        case psCommand::kReadValue:
            WriteU32(outData, m_nShots);  // the shutter count of this connection
            return 0;
        case psCommand::kExchangeRecord:
            if (!(m_params.dwCapabilities & psCapability::kCommand15))
                return Llsdk(psErr::NOT_SUPPORTED);
            // The record comes back unchanged. Input and output may be the same buffer or overlap,
            // hence the test and memmove.
            if (outData != inData) std::memmove(outData, inData, psCommand::kExchangeRecordSize);
            return 0;
        default:
            return Llsdk(psErr::NOT_SUPPORTED);
    }
}

psResult CSimConnection::Release() {
    // GetConfig takes its own lock, so it is called before m_mutex is held and the two never nest
    // here.
    SimConfig config = GetConfig();
    std::time_t now = platform::Clock().Now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One shot at a time: the flag stays set until the pictures are stored, the shot is given
        // up or the camera dies.
        if (m_bReleasing) return Llsdk(psErr::DEVICE_BUSY);
        m_bReleasing = true;
        ++m_nShots;
        // The shot is fixed with the parameters and zoom of this moment; commands that arrive
        // while it runs affect only later shots.
        m_pendingShot = PlanShot(*m_params.pModel, m_block, m_nZoom, config.strOwner, now);
    }
    m_wake.notify_all();
    return 0;
}

psResult CSimConnection::CardSpace(void* outData) const {
    const std::optional<uint32_t> free = Faults().CardFreeKilobytes();
    // Without a configured amount of free space the camera acts as one that lacks this command.
    if (!free) return Llsdk(psErr::NOT_SUPPORTED);
    const psCardSpace space{*free, 0};
    std::memcpy(outData, &space, sizeof space);
    return 0;
}

psResult CSimConnection::SetZoom(uint32_t word) {
    uint32_t position = psZoom::Position(word);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The largest position itself is allowed. A refused position leaves both zoom and focal length
    // as they were.
    if (position > m_params.pModel->nZoomMax) return Llsdk(psErr::DEVICE_INVALID_PARAMETER);
    m_nZoom = position;
    // Keeps the parameter block in step with the lens, so the next kGetReleaseParams reports the
    // focal length of the new zoom position.
    SetFocalLength(m_block, FocalLengthAt(*m_params.pModel, position));
    return 0;
}

psResult CSimConnection::SetTransferMode(const psTransferMode& mode) {
    // Accepts 1 to 3, which StorePictures reads as bits: 1 keeps the thumbnail, 2 the full view, 3
    // both.
    if (mode.nMode == 0 || mode.nMode > 3 || mode.nZero != 0)
        return Llsdk(psErr::DEVICE_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTransferMode = mode.nMode;
    return 0;
}

// The data item of commands 16 and 18 is the last shot's thumbnail (none
// before the first shot); both need camera mode 0x20 in the block. Command
// 16 gives its size, 18 its first `asked` bytes.
psResult CSimConnection::DataItem(bool sizeOnly, uint32_t asked, void* out) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_block.nCameraMode != psCommand::kDataItemCameraMode)
        return Llsdk(psErr::DEVICE_INVALID_PARAMETER);
    std::shared_ptr<const std::vector<uint8_t>> item;
    // The last entry is the newest shot. If its transfer mode kept no thumbnail, the item stays
    // empty and its size is 0, even when an older shot has one.
    if (!m_shots.empty())
        for (const StoredPicture& picture : m_shots.back())
            if (picture.nKind == psEvent::kDataThumbnail) item = picture.bytes;
    uint32_t size = item ? uint32_t(item->size()) : 0;
    if (sizeOnly) {
        WriteU32(out, size);
        return 0;
    }
    // With no item the size is 0, so only a request for 0 bytes passes, and the copy below never
    // touches the null pointer.
    if (asked > size) return Llsdk(psErr::INVALID_LENGTH);
    if (asked > 0) std::memcpy(out, item->data(), asked);
    return 0;
}

psResult CSimConnection::GetReleaseData(uint32_t dataKind, uint32_t dataWord, pslStream* sink) {
    if (m_bDead) return Llsdk(psErr::COMM_DISCONNECTED);
    if (dataKind != psEvent::kDataThumbnail && dataKind != psEvent::kDataFullView)
        return Llsdk(psErr::INVALID_PARAMETER);
    if (!sink) return Llsdk(psErr::INVALID_POINTER);
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& shot : m_shots)
            for (const StoredPicture& picture : shot)
                if (picture.nHandle == dataWord) {
                    // The handle exists but belongs to the other kind of picture, which is a
                    // different error from an unknown handle.
                    if (picture.nKind != dataKind) return Llsdk(psErr::INVALID_PARAMETER);
                    // This reference keeps the bytes alive during the transfer, which runs without
                    // the lock, even if newer shots push the picture out of m_shots.
                    bytes = picture.bytes;
                }
    }
    if (!bytes) return Llsdk(psErr::INVALID_HANDLE);
    Touch();
    SimTransferOptions options;
    options.nBytesPerSecond = GetConfig().nTransferKBps * 1024;
    // Taken only after the handle has been found, so a refused request does not use up a
    // configured cut.
    options.cut = Faults().TakeTransferCut(bytes->size());
    psResult result = WriteToSink(sink, bytes->data(), bytes->size(), options);
    Touch();  // the transfer itself kept the camera busy
    return result;
}

void CSimConnection::Touch() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastActivity = Clock::now();
}

void CSimConnection::OnConfigChanged() {
    uint32_t idle = GetConfig().nAutoPowerOffMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nAutoPowerOffMs = idle;
        m_lastActivity = Clock::now();
    }
    // The worker may be sleeping toward the old deadline. After a change from 180000 ms to 5000 ms
    // it must wake to work out the nearer one.
    m_wake.notify_all();
}

// ---- The camera's own time, on the worker thread ----

void CSimConnection::WorkerLoop() {
    // The lock is held for the whole loop except while waiting, running a shot or posting an
    // event. A pending shot goes before the idle watch, and every pass tests m_bStop again.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (m_pendingShot) {
            SimShot shot = std::move(*m_pendingShot);
            m_pendingShot.reset();
            // RunShot locks the mutex itself and takes long, so it runs on a moved-out copy with
            // the lock released.
            lock.unlock();
            RunShot(shot);
            lock.lock();
            continue;
        }
        // The idle time counts only for an open, living camera that is neither busy with a shot
        // nor waiting for an answer to its warning. A limit of 0 turns it off.
        bool idleWatch =
            m_nAutoPowerOffMs > 0 && !m_bDead && !m_bReleasing && !m_bWarningOutstanding && m_bOpen;
        if (!idleWatch) {
            m_wake.wait(lock);
            continue;
        }
        Clock::time_point due = m_lastActivity + std::chrono::milliseconds(m_nAutoPowerOffMs);
        // Touch moves m_lastActivity without waking the worker, so the deadline is worked out
        // again here. With a limit of 180 s and activity at 100 s, the worker wakes at 180 s,
        // finds the deadline at 280 s and sleeps on.
        if (Clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        // Set before the event is posted, so the loop does not warn again, and an answer that
        // arrives quickly is not overwritten.
        m_bWarningOutstanding = true;
        lock.unlock();
        PostEvent(psEvent::kSeverityWarning | psEvent::kAboutToShutDown, {});
        lock.lock();
    }
}

// Waits until `until` unless the connection stops or the camera dies;
// false in that case.
bool CSimConnection::WaitWhileAlive(std::unique_lock<std::mutex>& lock, Clock::time_point until) {
    // The predicate also covers wake-ups meant for something else, such as a changed
    // configuration: the wait then simply goes on.
    m_wake.wait_until(lock, until, [this] { return m_bStop || m_bDead.load(); });
    return !m_bStop && !m_bDead;
}

void CSimConnection::RunShot(const SimShot& shot) {
    SimConfig config = GetConfig();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!WaitWhileAlive(lock, Clock::now() + std::chrono::milliseconds(config.nShutterLagMs))) {
            // A shot given up here announces nothing, not even that it started.
            m_bReleasing = false;
            return;
        }
    }
    PostEvent(psEvent::kReleaseProgress, {{psEvent::kReleaseStarting, 0, 0, 0}});
    // The deadline is set before the pictures are made, so that work counts as processing: if it
    // takes 400 of 1500 ms, only 1100 ms are waited afterwards.
    Clock::time_point ready = Clock::now() + std::chrono::milliseconds(config.nProcessingMs);
    // The pictures are made here, off the window's thread.
    SimPictureFaults faults{Faults().CorruptJpeg(), Faults().UndecodableJpeg(),
                            Faults().ExifDamage()};
    // Runs without the lock, so commands are still answered meanwhile.
    SimPictures pictures = SynthesisePictures(shot, faults);
    psEventData thumbEvent{}, fullEvent{};
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!WaitWhileAlive(lock, ready)) {
            m_bReleasing = false;
            return;
        }
        // StorePictures locks the same mutex, so it must be free before the call.
        lock.unlock();
        StorePictures(std::move(pictures.thumbnail), std::move(pictures.fullView), pictures.bRaw,
                      &thumbEvent, &fullEvent);
    }
    // The pictures are already stored, so a callback can fetch them as soon as it hears of them.
    // The event stays zeroed when no picture was kept, and nothing is then announced.
    if (thumbEvent.dw[0]) PostEvent(psEvent::kThumbnailOnRelease, thumbEvent);
    if (fullEvent.dw[0]) PostEvent(psEvent::kFullViewOnRelease, fullEvent);
    PostEvent(psEvent::kReleaseProgress, {{psEvent::kReleaseComplete, 0, 0, 0}});
}

// Keeps the pictures the transfer mode asks for under fresh handles; a
// picture that could not be made is not announced.
void CSimConnection::StorePictures(std::vector<uint8_t> thumbnail, std::vector<uint8_t> fullView,
                                   bool raw, psEventData* thumbEvent, psEventData* fullEvent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<StoredPicture> shot;
    if ((m_nTransferMode & 1) && !thumbnail.empty()) {
        // Taken before the move below, which empties the vector.
        uint32_t size = uint32_t(thumbnail.size());
        shot.push_back({g_nextPictureHandle++, psEvent::kDataThumbnail,
                        std::make_shared<const std::vector<uint8_t>>(std::move(thumbnail))});
        *thumbEvent = {{shot.back().nHandle, psImageFormat::kJpeg, size, 0}};
    }
    if ((m_nTransferMode & 2) && !fullView.empty()) {
        uint32_t size = uint32_t(fullView.size());
        shot.push_back({g_nextPictureHandle++, psEvent::kDataFullView,
                        std::make_shared<const std::vector<uint8_t>>(std::move(fullView))});
        // Only the full view can be raw; the thumbnail is announced as JPEG in either case.
        uint32_t format = raw ? psEvent::kFullViewRaw : psImageFormat::kJpeg;
        *fullEvent = {{shot.back().nHandle, format, size, 0}};
    }
    // A shot without pictures is added too, so DataItem sees the latest shot. Two shots are kept:
    // after the third, handles of the first answer INVALID_HANDLE.
    m_shots.push_back(std::move(shot));
    while (m_shots.size() > 2) m_shots.pop_front();
    // Cleared before the pictures are announced, so a callback may release again at once; the
    // worker takes that shot after this one's events are posted.
    m_bReleasing = false;
    m_lastActivity = Clock::now();
}

// ---- Events, delivered on the owner window's thread ----

void CSimConnection::PostEvent(uint32_t eventCode, const psEventData& data) {
    // Without an owner window there is no thread to deliver on, so the event is dropped and the
    // callback is not called.
    if (!m_params.pOwner) return;
    // The posted call holds its own reference, so the connection outlives the wait in the queue
    // even if the program lets go of it.
    std::shared_ptr<CSimConnection> self = shared_from_this();
    m_params.pOwner->Post([self, eventCode, data] { self->Deliver(eventCode, data); });
}

void CSimConnection::Deliver(uint32_t eventCode, const psEventData& data) {
    if (!m_bOpen) return;  // closed since it was posted: cancelled
    // A shutdown has to pass the next test, because MarkDead sets m_bDead before that event is
    // posted.
    bool shutdown = psEvent::SeverityOf(eventCode) == psEvent::kSeverityShutdown;
    if (m_bDead && !shutdown) return;  // a dead camera sends nothing more
    psResult answer = m_params.callback(eventCode, &data, sizeof data, m_params.pContext);
    // m_bOpen is tested again because the callback may have closed the connection.
    if (eventCode == (psEvent::kSeverityWarning | psEvent::kAboutToShutDown) && m_bOpen)
        OnWarningAnswered(answer);
}

void CSimConnection::OnWarningAnswered(psResult answer) {
    // Only this one answer keeps the camera on; with any other it shuts down.
    bool stayAwake =
        !psErr::IsSpecific(answer) && psErr::NumberOf(answer) == psErr::DEVICE_STAY_AWAKE;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing the flag and restarting the idle time together lets the worker watch again with
        // a full period ahead of it.
        m_bWarningOutstanding = false;
        m_lastActivity = Clock::now();
    }
    m_wake.notify_all();
    if (!stayAwake) ShutDown(psEvent::kCameraShutDown);
}

bool CSimConnection::MarkDead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first caller gets true, so ShutDown posts a single shutdown event however many
        // causes arrive together.
        if (m_bDead) return false;
        m_bDead = true;
        m_bReleasing = false;
        m_pendingShot.reset();
    }
    // Wakes the worker out of a shot's delay, so the shot ends unannounced instead of running to
    // its deadline.
    m_wake.notify_all();
    return true;
}

void CSimConnection::ShutDown(uint32_t number) {
    if (MarkDead()) PostEvent(psEvent::kSeverityShutdown | number, {});
}

void CSimConnection::RaiseEvent(uint32_t eventCode) {
    uint32_t severity = psEvent::SeverityOf(eventCode);
    if (severity == psEvent::kSeverityShutdown) {
        // Goes through ShutDown, so the camera really dies and does not merely report it.
        ShutDown(psEvent::NumberOf(eventCode));
        return;
    }
    if (m_bDead) return;
    if (eventCode == (psEvent::kSeverityWarning | psEvent::kAboutToShutDown)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Marked as the worker marks its own warning, so the idle watch pauses until the program's
        // answer arrives.
        m_bWarningOutstanding = true;
    }
    PostEvent(eventCode, {});
}

void CSimConnection::LoseConnection() {
    // Returns before the program hears of it: the calls fail from now on, and the event follows on
    // the owner's thread.
    ShutDown(psEvent::kUsbLost);
}

}  // namespace simcam
