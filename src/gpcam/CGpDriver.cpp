#include "gpcam/CGpDriver.h"

#include <gphoto2/gphoto2-result.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "gpcam/CGpCamera.h"
#include "gpcam/CGpPortTable.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpCameraFiles.h"
#include "gpcam/GpCameraText.h"
#include "gpcam/GpKeepOnCard.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNewPicture.h"
#include "gpcam/GpNotices.h"
#include "gpcam/GpReleaseParamsMap.h"
#include "gpcam/GpResult.h"
#include "gpcam/GpSinkWriter.h"
#include "gpcam/GpWidgets.h"
#include "gpcam/GpZoom.h"
#include "psdkinc/psControl.h"

namespace gpcam {

namespace {

// Idle polling: a short wait for a camera event, at most ten times a second.
constexpr std::chrono::milliseconds kPollInterval(100);
constexpr int kEventTimeoutMs = 10;

constexpr psResult kInvalidPointer = psErr::Llsdk(psErr::INVALID_POINTER);
constexpr psResult kFileNotFound = psErr::Llsdk(psErr::FILE_NOT_FOUND);
constexpr psResult kFileDataCorrupt = psErr::Llsdk(psErr::FILE_DATA_CORRUPT);
// Below this much free space a refused capture is put down to a full card:
// less than a raw shot of the largest of these cameras takes.
constexpr long kCardFullKb = 8 * 1024;

// Guards the set of live drivers below. Both are function-local statics, so they exist at first
// use, whatever order the program's static objects are built in.
std::mutex& LiveMutex() {
    static std::mutex mutex;
    return mutex;
}
// Holds the base pointer of each driver from its constructor to its destructor, which lets
// FromBase recognise a pointer without reading through it.
std::set<pslBASE_API*>& LiveDrivers() {
    static std::set<pslBASE_API*> live;
    return live;
}

CGpDriver* DriverOf(pslBASE_API* self) {
    return CGpDriver::FromBase(self);
}

// The pattern of the table's functions: a base pointer that belongs to no live driver gives
// kInvalidHandle before anything else is looked at. The camera handle is checked afterwards, by
// the method itself.
psResult OpIdentify(pslBASE_API* self, psHandle h, psIdentity* identity) {
    CGpDriver* d = DriverOf(self);
    return d ? d->Identify(h, identity) : kInvalidHandle;
}
psResult OpOpen(pslBASE_API* self, const psPortDescrip* port, psEventCallback callback,
                void* context, psHandle* phCamera) {
    CGpDriver* d = DriverOf(self);
    return d ? d->Open(port, callback, context, phCamera) : kInvalidHandle;
}
// The window handle is dropped, since no dialog is ever opened.
psResult OpSettingsDialog(pslBASE_API* self, psHandle h, psWindowHandle*) {
    CGpDriver* d = DriverOf(self);
    return d ? d->SettingsDialog(h) : kInvalidHandle;
}
psResult OpClose(pslBASE_API* self, psHandle h) {
    CGpDriver* d = DriverOf(self);
    return d ? d->Close(h) : kInvalidHandle;
}
psResult OpQuery(pslBASE_API* self, psHandle h, uint32_t item, uint32_t* value) {
    CGpDriver* d = DriverOf(self);
    return d ? d->Query(h, item, value) : kInvalidHandle;
}
psResult OpControl(pslBASE_API* self, psHandle h, uint32_t command, uint32_t inSize,
                   const void* inData, uint32_t outSize, void* outData) {
    CGpDriver* d = DriverOf(self);
    return d ? d->Control(h, command, inSize, inData, outSize, outData) : kInvalidHandle;
}
psResult OpGetReleaseData(pslBASE_API* self, psHandle h, uint32_t kind, uint32_t word,
                          pslStream* sink) {
    CGpDriver* d = DriverOf(self);
    return d ? d->GetReleaseData(h, kind, word, sink) : kInvalidHandle;
}
psResult OpUnused(pslBASE_API*) {
    return kNotSupported;
}

pslDriverOps MakeOps() {
    pslDriverOps ops{};
    ops.Identify = OpIdentify;
    psFillUnusedSlots(ops, OpUnused);
    ops.Open = OpOpen;
    ops.SettingsDialog = OpSettingsDialog;
    ops.Close = OpClose;
    ops.Query = OpQuery;
    ops.Control = OpControl;
    ops.GetReleaseData = OpGetReleaseData;
    return ops;
}

// One constant table serves every driver; the objects differ only in the driver pointer stored
// behind their base.
const pslDriverOps kOps = MakeOps();

// What the block holds before the camera is first read: the fields no
// widget holds start at the program's neutral values.
psReleaseParams InitialBlock() {
    psReleaseParams block{};
    block.nJpegQuality = psQuality::kFine;
    block.nImageFormat = psImageFormat::kJpeg;
    block.nImageSize = psImageSize::kLarge;
    block.nShootingMode = block.nShootingMode2 = psShootingMode::kProgram;
    block.nMacro = psMacro::kOff;
    block.nWhiteBalance = psWhiteBalance::kAuto;
    block.nIso = kIsoCodes[1];
    block.nAv = kAvCodes[7];
    block.nTv = kTvCodes[28];
    block.nExposureComp = block.nFlashComp = kCompensationCodes[6];
    // With the numerator still zero this reads as 0/1, so a reader that divides does not meet a
    // zero denominator before the camera has been read.
    block.nFocalDenom = 1;
    return block;
}

// Offsets 40 and 46: the focal length in tenths of a millimetre, from the
// zoom position and the model's lens; 0 for a lens the backend does not know.
void SetFocalLength(psReleaseParams* block, const GpKnownModel* model,
                    std::optional<GpZoomState> zoom) {
    // The denominator is set even for an unknown lens, which then reads as 0/10. A focal length of
    // 7.2 mm is stored as 72 over 10; rounding rather than truncating keeps a product such as
    // 71.9999 from becoming 71.
    block->nFocalDenom = 10;
    block->nFocalNum = 0;
    if (model == nullptr) return;
    // A camera whose zoom cannot be read is taken to stand at position 0.
    uint32_t position = zoom ? zoom->nPosition : 0;
    block->nFocalNum = uint16_t(std::lround(FocalLengthAt(*model, position) * 10.0));
}

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

CGpDriver::CGpDriver() : m_object{.base = {.pOps = &kOps}, .pDriver = this} {
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveDrivers().insert(Base());
}

CGpDriver::~CGpDriver() {
    // Stops the worker before the live set is locked, so calls to other drivers are not held up
    // while this one closes its camera.
    Shutdown();
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveDrivers().erase(Base());
}

CGpDriver* CGpDriver::FromBase(pslBASE_API* base) {
    std::lock_guard<std::mutex> lock(LiveMutex());
    // The pointer is only compared until it is found in the set. The cast comes after that,
    // because an unknown address must not be read as a driver object.
    if (LiveDrivers().count(base) == 0) return nullptr;
    return reinterpret_cast<GpDriverObject*>(base)->pDriver;
}

// ---- connection ----------------------------------------------------------

psResult CGpDriver::Open(const psPortDescrip* port, psEventCallback callback, void* context,
                         psHandle* phCamera) {
    if (port == nullptr || callback == nullptr || phCamera == nullptr) return kInvalidParameter;
    if (m_worker) return psErr::Llsdk(psErr::DEVICE_BUSY);
    std::optional<GpPortEntry> entry = CGpPortTable::Instance().Find(*port);
    if (!entry) return kInvalidParameter;
    if (entry->pOwner == nullptr) return kInvalidHandle;

    m_pOwner = entry->pOwner;
    m_callback = callback;
    m_pContext = context;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_bLost = false;
    m_bEventsSupported = true;
    m_strModel = entry->strModel;
    m_strPort = entry->strPort;
    m_bPollFailing = false;
    m_pKnown = FindKnownModel(ModelWithoutMaker(m_strModel));
    m_bReleaseMode = false;
    m_block = InitialBlock();
    m_reported.clear();
    m_camera = std::make_unique<CGpCamera>(entry->strModel, entry->strPort);
    m_worker = std::make_unique<CGpWorker>([this] { PollOnce(); }, kPollInterval);

    std::string detail;
    int result = OnCamera(
        [this](const CGpWorker::ProgressFn&) {
            int r = m_camera->Init();
            if (r >= GP_OK) m_dwOperations = m_camera->Abilities().operations;
            return r;
        },
        &detail);
    if (result < GP_OK) {
        psResult code = ResultFromGp(result);
        SetLastErrorText(TextFromGp(result, detail));
        Shutdown();
        return code;
    }
    *phCamera = kHandle;
    ClearLastErrorText();
    return 0;
}

psResult CGpDriver::Close(psHandle hCamera) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    // Release mode need not be left first, as destroying the camera object closes it.
    Shutdown();
    return 0;
}

void CGpDriver::Shutdown() {
    // Set first, so that events already posted, or posted while the worker is stopping, are
    // dropped when their turn comes.
    if (m_cancelled) m_cancelled->store(true);
    if (m_worker) {
        // The Camera is closed and freed on the thread that used it.
        m_worker->Stop([this] { m_camera.reset(); });
        m_worker.reset();
    }
    // Covers an Open that got as far as the camera but not the worker; otherwise the pointer is
    // already empty. Running Shutdown twice is harmless for the same reason, as each step tests or
    // tolerates an empty pointer.
    m_camera.reset();
    m_bReleaseMode = false;
}

// Runs `work` as one job on the worker and returns its result code. The library's message is taken
// inside the same job, before an idle poll or another job can replace it. It is taken after a
// success too, so a stale text does not linger. Callers must have a worker, which is why they test
// IsOpen first.
int CGpDriver::OnCamera(const std::function<int(const CGpWorker::ProgressFn&)>& work,
                        std::string* detail, const std::function<void(int)>& onProgress) {
    return m_worker->Call(
        [&](const CGpWorker::ProgressFn& report) {
            int result = work(report);
            *detail = m_camera->TakeDetail();
            return result;
        },
        onProgress);
}

psResult CGpDriver::Finish(int gpResult, const std::string& detail) {
    if (gpResult >= GP_OK) return 0;
    gpResult = Classify(gpResult);
    SetLastErrorText(TextFromGp(gpResult, detail));
    if (IsConnectionLost(gpResult)) MarkLost();
    return ResultFromGp(gpResult);
}

// The canon library words most failures of a camera that has gone from the
// bus as its own ("OS failure", "corrupted data", a plain error): when the
// camera is no longer attached, such a failure is the lost connection it is.
int CGpDriver::Classify(int gpResult) const {
    switch (gpResult) {
        case GP_ERROR:
        case GP_ERROR_OS_FAILURE:
        case GP_ERROR_CORRUPTED_DATA:
        case GP_ERROR_TIMEOUT:
            return IsStillAttached(m_strPort) ? gpResult : GP_ERROR_IO_USB_FIND;
        default:
            return gpResult;
    }
}

// The camera has gone: tell the program once, as the camera's own
// "USB connection lost" event does, and refuse further camera calls.
void CGpDriver::MarkLost() {
    // The exchange returns the earlier value, so when the worker's poll and a failing call both
    // notice the loss, only the first of them posts the event.
    if (m_bLost.exchange(true)) return;
    PostEvent(psEvent::kSeverityShutdown | psEvent::kUsbLost, psEventData{});
}

void CGpDriver::PostEvent(uint32_t code, const psEventData& data) {
    std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    psEventCallback callback = m_callback;
    void* context = m_pContext;
    // The job runs later, perhaps after this driver has been closed or destroyed, so it holds
    // copies and no pointer to the driver. The callback gets the address of the job's own copy of
    // the data, which is good only until the callback returns.
    m_pOwner->Post([cancelled, callback, context, code, data] {
        if (cancelled->load()) return;
        callback(code, &data, sizeof data, context);
    });
}

void CGpDriver::PollOnce() {
    if (!m_camera || !m_camera->IsOpen() || m_bLost || !m_bEventsSupported) return;
    int result = m_camera->PollEvent(kEventTimeoutMs);
    m_camera->TakeDetail();
    // A camera that keeps failing is looked for on the bus once, not on
    // every poll.
    if (result < GP_OK && !m_bPollFailing) result = Classify(result);
    m_bPollFailing = result < GP_OK;
    if (result == GP_ERROR_NOT_SUPPORTED)
        m_bEventsSupported = false;
    else if (IsConnectionLost(result))
        MarkLost();
}

// ---- identity and capabilities -------------------------------------------

psResult CGpDriver::Identify(psHandle hCamera, psIdentity* identity) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    if (identity == nullptr) return kInvalidParameter;
    *identity = psIdentity{};
    // Name and model number come from what Open stored, so they are filled in even for a lost
    // camera, although the call then returns kConnectionLost.
    std::string name = ModelWithoutMaker(m_strModel);
    identity->dwModelId = ModelIdFor(name);
    CopyToField(name, identity->szModelName, sizeof identity->szModelName);
    if (m_bLost) return kConnectionLost;

    std::string owner, firmware, detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            // After release mode has been left the camera is closed. It is not reopened for the
            // owner and firmware, which then stay empty while the call succeeds.
            if (!m_camera->IsOpen()) return GP_OK;
            GpWidgetTree tree;
            int r = m_camera->GetConfig(&tree);
            if (r < GP_OK) return r;
            owner = WidgetText(FindWidget(tree.get(), {"ownername", "artist"})).value_or("");
            firmware = WidgetText(FindWidget(tree.get(), {"firmwareversion"})).value_or("");
            return GP_OK;
        },
        &detail);
    // Owner and firmware are extras: only a camera that has gone fails this.
    if (IsConnectionLost(result)) return Finish(result, detail);
    CopyToField(owner, identity->szOwner, sizeof identity->szOwner);
    CopyToField(firmware, identity->szFirmware, sizeof identity->szFirmware);
    return 0;
}

psResult CGpDriver::Query(psHandle hCamera, uint32_t item, uint32_t* value) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    if (value == nullptr) return kInvalidParameter;
    if (item != psCapability::kQueryCapabilities) return kNotSupported;
    *value = (m_dwOperations & GP_OPERATION_CAPTURE_IMAGE) != 0 ? psCapability::kRemoteRelease : 0;
    return 0;
}

psResult CGpDriver::SettingsDialog(psHandle hCamera) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    SetLastErrorText("libgphoto2 offers no settings window of the camera's own.");
    return kNotSupported;
}

// ---- control commands ----------------------------------------------------

psResult CGpDriver::Control(psHandle hCamera, uint32_t command, uint32_t inSize, const void* inData,
                            uint32_t outSize, void* outData) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    // The text of a failure is this command's, never an earlier one's.
    ClearLastErrorText();
    switch (command) {
        case psCommand::kEnterReleaseMode:
            return EnterReleaseMode();
        case psCommand::kLeaveReleaseMode:
            return LeaveReleaseMode();
        case psCommand::kSetTransferMode:
            // Every release announces a thumbnail (when the camera has one)
            // and the full view, which is what mode 3 asks for.
            if (inSize < psCommand::kTransferModeSize || inData == nullptr) return kInvalidLength;
            return 0;
        case psCommand::kShotHandled:
            return ShotHandled(inSize, inData);
        case psCommand::kGetCardSpace:
            return GetCardSpace(outSize, outData);
        case psCommand::kRelease:
        case psCommand::kSetReleaseParams:
        case psCommand::kGetReleaseParams:
        case psCommand::kGetZoomPosition:
        case psCommand::kSetZoomPosition:
            break;
        default:
            return kNotSupported;
    }
    if (!m_bReleaseMode) return kNotInReleaseMode;
    if (m_bLost) return kConnectionLost;
    switch (command) {
        case psCommand::kRelease:
            return Release();
        case psCommand::kSetReleaseParams:
            return SetReleaseParams(inSize, inData);
        case psCommand::kGetReleaseParams:
            return GetReleaseParams(outSize, outData);
        case psCommand::kGetZoomPosition:
            return GetZoom(outSize, outData);
        default:
            return SetZoom(inSize, inData);
    }
}

psResult CGpDriver::EnterReleaseMode() {
    if ((m_dwOperations & GP_OPERATION_CAPTURE_IMAGE) == 0) return kNotSupported;
    if (m_bLost) return kConnectionLost;
    std::string detail;
    // Reopens a camera that left release mode; the canon library enters its
    // remote-capture mode with the first capture.
    int result =
        OnCamera([this](const CGpWorker::ProgressFn&) { return m_camera->Init(); }, &detail);
    if (result < GP_OK) return Finish(result, detail);
    // Set only once the camera is open, so a failed entry leaves the release commands refused. On
    // the first entry after Open the camera is already open and Init returns at once.
    m_bReleaseMode = true;
    return 0;
}

psResult CGpDriver::LeaveReleaseMode() {
    if (!m_bReleaseMode) return 0;
    // Cleared before the camera is closed, so release mode is over even if closing fails. A
    // repeated call finds it cleared and returns 0, and a lost camera is not contacted.
    m_bReleaseMode = false;
    if (m_bLost) return 0;
    std::string detail;
    // Closing the camera is how the canon library leaves remote-capture mode.
    int result =
        OnCamera([this](const CGpWorker::ProgressFn&) { return m_camera->Exit(); }, &detail);
    return Finish(result, detail);
}

psResult CGpDriver::Release() {
    std::string detail, captureDetail, notTheShot;
    long freeKb = -1;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            // The card as it was, to check what the camera library names.
            std::set<std::string> before;
            int r = ListCardFiles(*m_camera, &before);
            if (r < GP_OK) r = Classify(r);
            if (IsConnectionLost(r)) return r;
            const bool listed = r >= GP_OK;
            m_camera->TakeDetail();
            CameraFilePath path{};
            r = m_camera->Capture(&path);
            captureDetail = m_camera->TakeDetail();
            if (r < GP_OK) r = Classify(r);
            if (r >= GP_OK) {
                std::optional<GpCameraPath> file =
                    TheShotsPicture(PathOf(path), before, listed, &notTheShot);
                if (file)
                    m_worker->Queue(
                        [this, shot = *file] { AfterCapture(shot.strFolder, shot.strName); });
            } else if (!IsConnectionLost(r)) {
                // The canon library does not say why a camera refused;
                // the card's free space does.
                freeKb = m_camera->FreeKilobytes();
            }
            return r;
        },
        &detail);
    if (result < GP_OK && freeKb >= 0 && freeKb < kCardFullKb) {
        SetLastErrorText("The camera did not take the picture: its CompactFlash card has only " +
                         std::to_string(freeKb) +
                         " KB free. Make room on the card (or let ShotLinker delete each shot "
                         "from it once saved) and shoot again.");
        return psErr::Llsdk(psErr::DEVICE_MEMORY_FULL);
    }
    if (result >= GP_OK && !notTheShot.empty()) {
        SetLastErrorText(notTheShot);
        Notify(notTheShot);
        return kFileNotFound;
    }
    return Finish(result, captureDetail);
}

// On the worker, after a capture: the picture the camera library named
// when it was not on the card before the release (or no listing could be
// made), otherwise the one picture the release added. None, with the
// sentence for the user in `error`, when no picture is the shot's: an older
// picture is never taken for it, so it is neither saved under the new
// shot's name nor deleted from the card.
std::optional<GpCameraPath> CGpDriver::TheShotsPicture(const GpCameraPath& named,
                                                       const std::set<std::string>& before,
                                                       bool listed, std::string* error) {
    if (!listed || IsNewPicture(before, named)) return named;
    std::set<std::string> after;
    int r = ListCardFiles(*m_camera, &after);
    m_camera->TakeDetail();
    if (r < GP_OK) {
        *error = "The camera library named " + ShownText(named.strName) +
                 " as the picture just taken, but the card could not be listed to check it (" +
                 TextFromGp(Classify(r), {}) + "): nothing was saved for this shot.";
        if (IsConnectionLost(Classify(r))) MarkLost();
        return std::nullopt;
    }
    GpPictureChoice choice = ChooseNewPicture(before, after, named);
    if (!choice.bFound) {
        *error = choice.strError;
        return std::nullopt;
    }
    Notify(choice.strNotice);
    return choice.file;
}

// The program is done with a shot: its files leave the card once they are
// on disk (unless the user keeps them there), and always after a preview.
psResult CGpDriver::ShotHandled(uint32_t inSize, const void* inData) {
    if (inSize < psCommand::kShotHandledSize) return kInvalidLength;
    if (inData == nullptr) return kInvalidParameter;
    psShotHandled record;
    std::memcpy(&record, inData, sizeof record);
    std::optional<GpShot> shot = m_shots.Find(record.dwShot);
    if (!shot) return kInvalidParameter;
    m_shots.Remove(record.dwShot);
    bool remove = record.dwOutcome == psShotOutcome::kDiscarded ||
                  (record.dwOutcome == psShotOutcome::kSaved && !KeepOnCard());
    if (!remove || m_bLost) return 0;
    std::string detail;
    // The canon library deletes a CRW's THM file with it.
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            return m_camera->DeleteFile(shot->strFolder, shot->strName);
        },
        &detail);
    if (result >= GP_OK) return 0;
    result = Classify(result);
    if (IsConnectionLost(result)) return Finish(result, detail);
    // The pictures are safe on disk; only the card keeps a copy.
    Notify("Could not delete " + ShownText(shot->strName) +
           " from the camera's card: " + TextFromGp(result, detail));
    return 0;
}

// The card's free space as libgphoto2's storage information gives it, and
// whether saved shots stay there.
psResult CGpDriver::GetCardSpace(uint32_t outSize, void* outData) {
    if (outSize < psCommand::kCardSpaceSize) return kInvalidLength;
    if (outData == nullptr) return kInvalidParameter;
    if (!m_bReleaseMode) return kNotInReleaseMode;
    if (m_bLost) return kConnectionLost;
    long freeKb = -1;
    std::string detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            freeKb = m_camera->FreeKilobytes();
            // The job itself succeeds even when the space is unknown; that case travels as -1 and
            // becomes kNotSupported below.
            return GP_OK;
        },
        &detail);
    if (result < GP_OK) return Finish(result, detail);
    if (freeKb < 0) return kNotSupported;
    psCardSpace space{};
    // The field holds 32 bits, so a larger figure is held at 4294967295 instead of wrapping round
    // to a small one.
    space.dwFreeKilobytes = uint32_t(std::min<long>(freeKb, UINT32_MAX));
    space.dwKeepsShots = KeepOnCard() ? 1 : 0;
    std::memcpy(outData, &space, sizeof space);
    return 0;
}

// On the worker, right after a capture: the thumbnail is fetched now, so
// that a camera that has none announces none (a failed thumbnail must not
// cost the shot its picture); then the shot's events go out in the order
// the program expects them.
void CGpDriver::AfterCapture(const std::string& folder, const std::string& name) {
    GpShot shot;
    shot.strFolder = folder;
    shot.strName = name;
    shot.bRaw = IsRawName(name);
    std::vector<uint8_t> thumbnail;
    // With its Exif block: the canon library answers with the first part of
    // a JPEG file and with a CRW's whole THM file, as the camera wrote them.
    // For a camera library without it libgphoto2 makes up a bare Exif block
    // (no JPEG); then the library's own thumbnail has to do.
    int result = m_camera->GetFile(folder, name, GP_FILE_TYPE_EXIF, &thumbnail, {});
    if (!IsConnectionLost(result) &&
        (result < GP_OK || !IsJpegStream(thumbnail.data(), thumbnail.size()))) {
        thumbnail.clear();
        result = m_camera->GetFile(folder, name, GP_FILE_TYPE_PREVIEW, &thumbnail, {});
    }
    m_camera->TakeDetail();
    if (result < GP_OK) result = Classify(result);
    if (IsConnectionLost(result)) MarkLost();
    if (result >= GP_OK) shot.thumbnail = std::move(thumbnail);
    bool hasThumbnail = !shot.thumbnail.empty();
    uint32_t number = m_shots.Add(std::move(shot));

    psEventData announced{{number, IsRawName(name) ? psEvent::kFullViewRaw : 1u, 0, 0}};
    PostEvent(psEvent::kReleaseProgress, psEventData{{psEvent::kReleaseStarting, 0, 0, 0}});
    if (hasThumbnail) PostEvent(psEvent::kThumbnailOnRelease, announced);
    PostEvent(psEvent::kFullViewOnRelease, announced);
    PostEvent(psEvent::kReleaseProgress, psEventData{{psEvent::kReleaseComplete, 0, 0, 0}});
}

psResult CGpDriver::GetReleaseParams(uint32_t outSize, void* outData) {
    if (outSize < psCommand::kReleaseParamsSize) return kInvalidLength;
    if (outData == nullptr) return kInvalidParameter;
    // Reading starts from the last known block, so a field the camera offers no widget for keeps
    // its value. The member is replaced only after the whole read succeeded.
    psReleaseParams block = m_block;
    std::string detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            GpWidgetTree tree;
            int r = m_camera->GetConfig(&tree);
            if (r < GP_OK) return r;
            ReadReleaseParams(tree.get(), &block);
            SetFocalLength(&block, m_pKnown, ReadZoom(tree.get(), ModelZoomMaximum()));
            return GP_OK;
        },
        &detail);
    if (result < GP_OK) return Finish(result, detail);
    m_block = block;
    std::memcpy(outData, &block, sizeof block);
    return 0;
}

psResult CGpDriver::SetReleaseParams(uint32_t inSize, const void* inData) {
    // The size must match exactly here, while reading the parameters also accepts a larger buffer.
    if (inSize != psCommand::kReleaseParamsSize) return kInvalidLength;
    if (inData == nullptr) return kInvalidParameter;
    psReleaseParams wanted;
    std::memcpy(&wanted, inData, sizeof wanted);
    psReleaseParams current = m_block;
    GpApplyResult applied;
    std::string detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            GpWidgetTree tree;
            int r = m_camera->GetConfig(&tree);
            if (r < GP_OK) return r;
            // The camera's present values are read over the last known ones, so the wanted block
            // is compared with what the camera has now, including changes made on the camera
            // itself.
            ReadReleaseParams(tree.get(), &current);
            applied = ApplyReleaseParams(tree.get(), wanted, current);
            // Nothing is sent when no widget changed, which spares the camera a needless
            // configuration write.
            return applied.nChanged > 0 ? m_camera->SetConfig(tree.get()) : GP_OK;
        },
        &detail);
    if (result < GP_OK) return Finish(result, detail);
    // Keeps the whole wanted block, settings the camera could not take included. The next
    // GetReleaseParams reads the camera's own values over it wherever there are widgets for them.
    m_block = wanted;
    ReportNotApplied(applied.notApplied);
    return 0;
}

// Each setting the camera cannot take is reported once per connection.
void CGpDriver::ReportNotApplied(const std::vector<std::string>& names) {
    std::vector<std::string> fresh;
    // The insertion succeeds only for a name not yet in the set. If A has been reported and A and
    // B now come in, the notice names B alone; if nothing is new, there is no notice.
    for (const std::string& name : names)
        if (m_reported.insert(name).second) fresh.push_back(name);
    if (!fresh.empty()) Notify("Not applied to this camera: " + Join(fresh));
}

psResult CGpDriver::GetZoom(uint32_t outSize, void* outData) {
    if (outSize < psCommand::kZoomSize) return kInvalidLength;
    if (outData == nullptr) return kInvalidParameter;
    GpZoomState zoom{};
    std::string detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            GpWidgetTree tree;
            int r = m_camera->GetConfig(&tree);
            if (r < GP_OK) return r;
            std::optional<GpZoomState> read = ReadZoom(tree.get(), ModelZoomMaximum());
            // A camera without a readable zoom is turned into a library error, so it takes the
            // same way out through Finish as a failed read.
            if (!read) return int(GP_ERROR_NOT_SUPPORTED);
            zoom = *read;
            return GP_OK;
        },
        &detail);
    if (result < GP_OK) return Finish(result, detail);
    // Maximum and position share one 32-bit word, the same form SetZoom takes back.
    uint32_t word = psZoom::Make(zoom.nMaximum, zoom.nPosition);
    std::memcpy(outData, &word, sizeof word);
    return 0;
}

psResult CGpDriver::SetZoom(uint32_t inSize, const void* inData) {
    if (inSize < psCommand::kZoomSize) return kInvalidLength;
    if (inData == nullptr) return kInvalidParameter;
    uint32_t word = 0;
    std::memcpy(&word, inData, sizeof word);
    std::string detail;
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn&) {
            GpWidgetTree tree;
            int r = m_camera->GetConfig(&tree);
            if (r < GP_OK) return r;
            bool changed = false;
            // Only the position is taken from the word; the maximum comes from the known model, so
            // whatever maximum the caller packed in has no effect.
            if (!WriteZoom(tree.get(), psZoom::Position(word), ModelZoomMaximum(), &changed))
                return int(GP_ERROR_NOT_SUPPORTED);
            // A zoom that already stands at the wanted position costs a configuration read but no
            // write.
            return changed ? m_camera->SetConfig(tree.get()) : GP_OK;
        },
        &detail);
    return Finish(result, detail);
}

// ---- pictures ------------------------------------------------------------

psResult CGpDriver::GetReleaseData(psHandle hCamera, uint32_t dataKind, uint32_t dataWord,
                                   pslStream* sink) {
    if (!IsOpen(hCamera)) return kInvalidHandle;
    if (!IsWritableSink(sink)) return kInvalidPointer;
    ClearLastErrorText();
    std::optional<GpShot> shot = m_shots.Find(dataWord);
    if (!shot) return kInvalidParameter;
    if (dataKind == psEvent::kDataThumbnail) {
        if (shot->thumbnail.empty()) return kFileNotFound;
        psResult result = WriteToSink(sink, shot->thumbnail);
        if (result == 0) m_shots.MarkTaken(dataWord, false);
        return result;
    }
    if (dataKind != psEvent::kDataFullView) return kInvalidParameter;
    psResult result = FetchFullView(*shot, sink);
    if (result == 0) m_shots.MarkTaken(dataWord, true);
    return result;
}

psResult CGpDriver::FetchFullView(const GpShot& shot, pslStream* sink) {
    if (m_bLost) return kConnectionLost;
    ReportProgress(sink, 0);
    std::vector<uint8_t> bytes;
    std::string detail;
    std::optional<uint64_t> listed;
    long cardKb = -1;
    // Download progress fills the bar up to 99; writing into the sink is
    // quick and ends with the final 100.
    int result = OnCamera(
        [&](const CGpWorker::ProgressFn& report) {
            listed = m_camera->ListedSize(shot.strFolder, shot.strName);
            m_camera->TakeDetail();
            if (listed) {
                cardKb = m_camera->CardKilobytes();
                if (!UnusableListedSize(shot.strName, *listed, cardKb).empty()) return int(GP_OK);
            }
            return m_camera->GetFile(shot.strFolder, shot.strName, GP_FILE_TYPE_NORMAL, &bytes,
                                     report);
        },
        &detail, [sink](int percent) { ReportProgress(sink, std::min(percent, 99)); });
    if (result < GP_OK) return Finish(result, detail);
    const std::string unusable = listed ? UnusableListedSize(shot.strName, *listed, cardKb) : "";
    if (!unusable.empty()) {
        SetLastErrorText(unusable);
        return kFileDataCorrupt;
    }
    if (bytes.empty()) {
        SetLastErrorText("The camera sent an empty picture file (" + ShownText(shot.strName) +
                         ").");
        return kFileDataCorrupt;
    }
    const std::string cut = CutShortText(shot.strName, bytes, listed.value_or(0));
    if (cut.empty()) return WriteToSink(sink, bytes);
    // What arrived is the program's to keep; the shot stays on the card.
    psResult written = WriteToSink(sink, bytes);
    if (written != 0) return written;
    SetLastErrorText(cut);
    return kFileDataCorrupt;
}

}  // namespace gpcam
