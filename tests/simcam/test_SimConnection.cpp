// The simulated camera at the driver boundary: the setup table, opening a
// connection, Identify, Query, and every Control command with its sizes,
// modes and failures.
#include <cstring>
#include <numeric>

#include "SimTestSupport.h"
#include "simcam/SimModels.h"

using namespace simtest;
using psErr::Llsdk;

namespace {

// Drives the simulated camera through the driver's own function tables and checks return codes and
// output buffers. Control runs from the setup table (GetDevicePort, LoadDriver) to the loaded
// driver's pOps (Open, Identify, Query, Control, Close), mostly through the fixture's Connect,
// ConnectInReleaseMode, Control and GetBlock. The simulator's configuration and faults sit behind
// free functions outside the fixture, so a test that needs another configuration sets it before it
// connects. Apart from entering release mode, the commands tried here work only inside release
// mode, which in turn needs the remote release capability.
class SimConnectionTest : public CSimCameraTest {};

TEST_F(SimConnectionTest, SetupTableIsTheSimulatedCamera) {
    // Fatal, because the checks below read through this pointer.
    ASSERT_NE(m_setup, nullptr);
    EXPECT_STREQ(m_setup->pszName, "simulated camera");
    EXPECT_NE(m_setup->GetDevicePort, nullptr);
    EXPECT_NE(m_setup->GetInstalledCameraModelsEx2, nullptr);
}

// One question to GetDevicePort: nConfigured is the port kind the simulated camera is given,
// nAsked the kind requested. Kind 3 is USB and 2 is serial, as the case names say.
struct PortCase {
    const char* name;
    bool bAttached;
    uint16_t nConfigured;
    uint16_t nAsked;
    psResult expected;
};

// A port is handed out only if a camera is attached and its kind equals the kind asked for.
// Configured 3 and asked 2 gives DEVICE_NOT_FOUND, the same code as no camera at all.
TEST_F(SimConnectionTest, DevicePortFollowsAttachmentAndPortKind) {
    const PortCase cases[] = {
        {"usb camera, usb asked", true, 3, 3, 0},
        {"usb camera, serial asked", true, 3, 2, Llsdk(psErr::DEVICE_NOT_FOUND)},
        {"serial camera, usb asked", true, 2, 3, Llsdk(psErr::DEVICE_NOT_FOUND)},
        {"serial camera, serial asked", true, 2, 2, 0},
        {"nothing attached, usb asked", false, 3, 3, Llsdk(psErr::DEVICE_NOT_FOUND)},
        {"nothing attached, serial asked", false, 3, 2, Llsdk(psErr::DEVICE_NOT_FOUND)},
    };
    for (const PortCase& c : cases) {
        // Starts from the current configuration to keep the settings not under test. Both fields
        // are set on every pass, so nothing carries over from the case before.
        simcam::SimConfig config = simcam::GetConfig();
        config.bAttached = c.bAttached;
        config.nPortKind = c.nConfigured;
        simcam::SetConfig(config);
        // Zeroed for each case, so that a kind or name left by an earlier success cannot satisfy
        // the checks below.
        psPortDescrip port{};
        EXPECT_EQ(m_setup->GetDevicePort(c.nAsked, 0, &m_window, &port, 0, 1), c.expected)
            << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(port.nPortKind, c.nAsked) << c.name;
            EXPECT_NE(port.szPortName[0], '\0') << c.name;
        }
    }
}

// Each call leaves out one argument and is otherwise good. A missing window and a missing record
// have different codes.
TEST_F(SimConnectionTest, DevicePortNeedsAnOwnerWindowAndARecord) {
    psPortDescrip port{};
    EXPECT_EQ(m_setup->GetDevicePort(3, 0, nullptr, &port, 0, 1), Llsdk(psErr::INVALID_PARAMETER));
    EXPECT_EQ(m_setup->GetDevicePort(3, 0, &m_window, nullptr, 0, 1),
              Llsdk(psErr::INVALID_POINTER));
}

TEST_F(SimConnectionTest, OpenRefusesAPortNeverHandedOutAndASecondConnection) {
    ASSERT_EQ(m_setup->LoadDriver(0, &m_driver, 1), 0u);
    psPortDescrip forged{};
    forged.nPortKind = 3;
    forged.dwDeviceId = 0xDEAD;
    // The port is forged here too, yet the missing callback is what gets reported: Open checks the
    // callback before the port.
    EXPECT_EQ(m_driver->pOps->Open(m_driver, &forged, nullptr, this, &m_hCamera),
              Llsdk(psErr::INVALID_FN_POINTER));
    psHandle handle = 0;
    auto callback = [](uint32_t, const void*, uint32_t, void*) -> psResult { return 0; };
    EXPECT_EQ(m_driver->pOps->Open(m_driver, &forged, callback, this, &handle),
              Llsdk(psErr::DEVICE_NOT_FOUND));
    // This driver was loaded by hand, so it is unloaded and the pointer cleared before Connect()
    // sets up the fixture's own connection.
    m_setup->UnloadDriver(0, m_driver, 1);
    m_driver = nullptr;

    ASSERT_EQ(Connect(), 0u);
    pslBASE_API* second = nullptr;
    ASSERT_EQ(m_setup->LoadDriver(0, &second, 1), 0u);
    psPortDescrip port{};
    // This port is genuine, so the refusal below comes from the connection already open and not
    // from the descriptor. Loading a second driver is allowed; opening the same camera twice is
    // not.
    ASSERT_EQ(m_setup->GetDevicePort(3, 0, &m_window, &port, 0, 1), 0u);
    EXPECT_EQ(second->pOps->Open(second, &port, callback, this, &handle),
              Llsdk(psErr::COMM_PORT_IS_IN_USE));
    EXPECT_EQ(m_setup->UnloadDriver(0, second, 1), 0u);
}

TEST_F(SimConnectionTest, UnloadRefusesWhatItDidNotLoad) {
    // A record on the test's own stack that LoadDriver never gave out. UnloadDriver must refuse it
    // with the same code as a null pointer.
    pslBASE_API bogus{nullptr};
    EXPECT_EQ(m_setup->UnloadDriver(0, &bogus, 1), Llsdk(psErr::INVALID_HANDLE));
    EXPECT_EQ(m_setup->UnloadDriver(0, nullptr, 1), Llsdk(psErr::INVALID_HANDLE));
}

TEST_F(SimConnectionTest, IdentifyNamesTheConfiguredModelOwnerAndFirmware) {
    for (const simcam::SimModel& model : simcam::Models()) {
        simcam::SimConfig config = simcam::DefaultConfigFor(model.strName);
        config.strOwner = "Ada Lovelace";
        simcam::SetConfig(config);
        // Follows SetConfig wherever a test installs a whole DefaultConfigFor(); tests that only
        // alter GetConfig() do without it.
        simcam::SetTimingForTests();
        ASSERT_EQ(Connect(), 0u) << model.strName;
        uint8_t buffer[888];
        // The filler makes a field or string terminator that Identify fails to write show up,
        // where a zeroed buffer would hide it.
        std::memset(buffer, 0xCC, sizeof buffer);
        ASSERT_EQ(
            m_driver->pOps->Identify(m_driver, m_hCamera, reinterpret_cast<psIdentity*>(buffer)),
            0u);
        // Reads the name at byte 4 of the raw buffer, which pins its place in the record
        // independently of the psIdentity declaration.
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer + 4), model.strIdentityName.c_str());
        const auto* identity = reinterpret_cast<const psIdentity*>(buffer);
        EXPECT_EQ(identity->dwModelId, model.dwModelId);
        EXPECT_STREQ(identity->szOwner, "Ada Lovelace");
        EXPECT_STREQ(identity->szFirmware, model.strFirmware.c_str());
        uint32_t caps = 0;
        EXPECT_EQ(m_driver->pOps->Query(m_driver, m_hCamera, 7, &caps), 0u);
        EXPECT_EQ(caps, model.dwCapabilities) << model.strName;
        // Each model needs its own connection, and a camera still open would make the next Open
        // fail as in use.
        Disconnect();
    }
}

// Replaces the model's capability flags with a single one, which shows that Query item 7 answers
// from the configuration and not from the model table. Item 8 stands for an item the driver does
// not know.
TEST_F(SimConnectionTest, QueryGivesTheConfiguredCapabilitiesOnly) {
    simcam::SimConfig config = simcam::GetConfig();
    config.dwCapabilities = psCapability::kRemoteRelease;
    simcam::SetConfig(config);
    ASSERT_EQ(Connect(), 0u);
    uint32_t caps = 0;
    EXPECT_EQ(m_driver->pOps->Query(m_driver, m_hCamera, 7, &caps), 0u);
    EXPECT_EQ(caps, psCapability::kRemoteRelease);
    EXPECT_EQ(m_driver->pOps->Query(m_driver, m_hCamera, 8, &caps), Llsdk(psErr::NOT_SUPPORTED));
    EXPECT_EQ(m_driver->pOps->Query(m_driver, m_hCamera, 7, nullptr),
              Llsdk(psErr::INVALID_POINTER));
}

TEST_F(SimConnectionTest, InitialBlockIsLargeFineProgramAtTheWideEnd) {
    ConnectInReleaseMode();
    psReleaseParams block = GetBlock();
    EXPECT_EQ(block.nJpegQuality, psQuality::kFine);
    EXPECT_EQ(block.nImageFormat, psImageFormat::kJpeg);
    EXPECT_EQ(block.nImageSize, psImageSize::kLarge);
    EXPECT_EQ(block.nShootingMode, psShootingMode::kProgram);
    EXPECT_EQ(block.nShootingMode2, psShootingMode::kProgram);
    EXPECT_EQ(block.nIso, 0x48);
    EXPECT_EQ(block.nExposureComp, 0x18);
    // The focal length is a fraction of two integers. The cast keeps the decimals: 75 / 10 would
    // give 7 as integers and 7.5 as doubles.
    EXPECT_EQ(double(block.nFocalNum) / block.nFocalDenom, 7.0);
}

// The driver must store all 48 bytes, including those it does not interpret, and give them back
// unchanged. The two focal length fields are the exception, since they follow the zoom.
TEST_F(SimConnectionTest, BlockReadsBackAsWrittenExceptTheLensFocalLength) {
    ConnectInReleaseMode();
    psReleaseParams current = GetBlock();
    uint8_t written[48];
    // The factor 37 is odd, so all 48 bytes differ and a shifted or swapped field cannot go
    // unnoticed. The first four are 0x91, 0xB6, 0xDB and 0x00, the last by wrapping at 256.
    for (int i = 0; i < 48; ++i) written[i] = uint8_t(0x91 + 37 * i);  // every byte, known or not
    // The focal fields, at bytes 40 and 46, must carry the lens's present values or the comparison
    // of the whole block would fail on them.
    std::memcpy(written + 40, &current.nFocalNum, 2);
    std::memcpy(written + 46, &current.nFocalDenom, 2);
    ASSERT_EQ(Control(psCommand::kSetReleaseParams, 48, written), 0u);
    uint8_t read[48] = {};
    ASSERT_EQ(Control(psCommand::kGetReleaseParams, 0, nullptr, 48, read), 0u);
    EXPECT_EQ(std::memcmp(read, written, 48), 0);

    // The focal length is the lens's: writing it does not move the zoom.
    written[40] = 0x34, written[41] = 0x12, written[46] = 0x01, written[47] = 0x00;
    // On a little-endian host the bytes now spell 0x1234 over 1, a length of 4660 mm. The command
    // still succeeds; the focal fields are ignored, not refused.
    ASSERT_EQ(Control(psCommand::kSetReleaseParams, 48, written), 0u);
    psReleaseParams after = GetBlock();
    EXPECT_EQ(after.nFocalNum, current.nFocalNum);
    EXPECT_EQ(after.nFocalDenom, current.nFocalDenom);
}

// A command number with the sizes of its input and output buffers in bytes. The release mode and
// shutdown tests below share the table of these, so a new command added there is covered by both.
struct CommandCall {
    uint32_t nCommand;
    uint32_t nIn;
    uint32_t nOut;
};

// Each command with its correct sizes (command 18 asks for 0 bytes).
const CommandCall kWellFormed[] = {
    {1, 0, 0},  {4, 0, 0},  {7, 48, 0},   {9, 4, 0},  {10, 0, 48}, {11, 0, 4},
    {12, 4, 0}, {13, 0, 4}, {15, 10, 10}, {16, 0, 4}, {18, 4, 0},
};

// Sizes and buffers are right throughout, so the missing release mode is the only reason left for
// DEVICE_INVALID. The same read then succeeds after entering and fails again after leaving.
TEST_F(SimConnectionTest, EveryCommandButEnterFailsOutsideReleaseMode) {
    ASSERT_EQ(Connect(), 0u);
    uint8_t in[48] = {}, out[48] = {};
    psReleaseParams block{};
    std::memcpy(in, &block, sizeof block);
    for (const CommandCall& c : kWellFormed)
        EXPECT_EQ(Control(c.nCommand, c.nIn, in, c.nOut, out), Llsdk(psErr::DEVICE_INVALID))
            << "command " << c.nCommand;
    EXPECT_EQ(Control(psCommand::kEnterReleaseMode), 0u);
    EXPECT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, out), 0u);
    EXPECT_EQ(Control(psCommand::kLeaveReleaseMode), 0u);
    EXPECT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, out),
              Llsdk(psErr::DEVICE_INVALID));
}

// Each case has one thing wrong. A wrong size is refused both above and below the right one, as
// with 47 and 49 bytes for command 7, and unknown commands give NOT_SUPPORTED.
TEST_F(SimConnectionTest, WrongSizesAndMissingBuffersAreRefused) {
    ConnectInReleaseMode();
    uint8_t buffer[64] = {};
    struct Bad {
        uint32_t nCommand, nIn, nOut;
        bool bNullIn, bNullOut;
        psResult expected;
    };
    const Bad cases[] = {
        {0, 4, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {4, 0, 4, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {7, 47, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {7, 49, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {9, 2, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {10, 0, 40, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {11, 0, 2, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {12, 8, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {13, 0, 8, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {15, 10, 4, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {16, 4, 4, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {18, 0, 0, false, false, Llsdk(psErr::INVALID_LENGTH)},
        {7, 48, 0, true, false, Llsdk(psErr::INVALID_POINTER)},
        {10, 0, 48, false, true, Llsdk(psErr::INVALID_POINTER)},
        {3, 0, 0, false, false, Llsdk(psErr::NOT_SUPPORTED)},
        {99, 0, 0, false, false, Llsdk(psErr::NOT_SUPPORTED)},
    };
    // The shared buffer is all zeros, so a block command wrongly accepted would wipe settings and
    // show in the comparison after the loop.
    psReleaseParams before = GetBlock();
    for (const Bad& c : cases)
        EXPECT_EQ(Control(c.nCommand, c.nIn, c.bNullIn ? nullptr : buffer, c.nOut,
                          c.bNullOut ? nullptr : buffer),
                  c.expected)
            << "command " << c.nCommand << " in " << c.nIn << " out " << c.nOut;
    psReleaseParams after = GetBlock();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0)
        << "a refused command changed the block";
}

TEST_F(SimConnectionTest, ZoomMovesTheFocalLengthAlongTheLensTable) {
    ConnectInReleaseMode();
    uint32_t word = 0;
    ASSERT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &word), 0u);
    EXPECT_EQ(psZoom::Maximum(word), 40u);
    EXPECT_EQ(psZoom::Position(word), 0u);
    const double focal[] = {7.0, 7.5, 8.3, 9.3, 10.8, 12.5, 14.6, 16.8, 18.8, 20.3, 21.0};
    for (uint32_t step = 0; step <= 10; ++step) {
        uint32_t set = psZoom::Make(psZoom::Maximum(word), step * 4);
        ASSERT_EQ(Control(psCommand::kSetZoomPosition, 4, &set), 0u);
        psReleaseParams block = GetBlock();
        EXPECT_DOUBLE_EQ(double(block.nFocalNum) / block.nFocalDenom, focal[step]) << step;
        uint32_t now = 0;
        ASSERT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &now), 0u);
        // Compares the whole word, so the maximum must come back along with the position.
        EXPECT_EQ(now, set);
    }
    // One past the maximum is refused, not clamped to 40.
    uint32_t beyond = psZoom::Make(40, 41);
    EXPECT_EQ(Control(psCommand::kSetZoomPosition, 4, &beyond),
              Llsdk(psErr::DEVICE_INVALID_PARAMETER));
    uint32_t wide = psZoom::Make(psZoom::Maximum(word), 0);  // widest, as the program sends it
    ASSERT_EQ(Control(psCommand::kSetZoomPosition, 4, &wide), 0u);
    // Dividing by a literal 10 also pins the stored form at the wide end: 7.0 mm must be written
    // as 70 tenths.
    EXPECT_DOUBLE_EQ(double(GetBlock().nFocalNum) / 10, 7.0);
}

TEST_F(SimConnectionTest, Pro90ZoomsFromSevenToSeventyMillimetres) {
    simcam::SetConfig(simcam::DefaultConfigFor("PowerShot Pro90 IS"));
    simcam::SetTimingForTests();
    ConnectInReleaseMode();
    uint32_t word = 0;
    ASSERT_EQ(Control(psCommand::kGetZoomPosition, 0, nullptr, 4, &word), 0u);
    uint32_t max = psZoom::Maximum(word);
    EXPECT_GT(max, 40u);
    double last = 0;
    // Steps through the range in tenths of the maximum, requiring a longer focal length each time.
    // The last pass must land exactly on max, or the final check for 70 mm fails.
    for (uint32_t p = 0; p <= max; p += max / 10) {
        uint32_t set = psZoom::Make(max, p);
        ASSERT_EQ(Control(psCommand::kSetZoomPosition, 4, &set), 0u);
        psReleaseParams block = GetBlock();
        double mm = double(block.nFocalNum) / block.nFocalDenom;
        EXPECT_GT(mm, last) << p;
        last = mm;
    }
    EXPECT_DOUBLE_EQ(last, 70.0);
}

// Modes 1 and 3 are accepted with the other fields zero. The last case has a known mode but a
// nonzero second field, and that alone is enough for a refusal.
TEST_F(SimConnectionTest, TransferModeAcceptsOnlyKnownModes) {
    ConnectInReleaseMode();
    struct {
        psTransferMode mode;
        psResult expected;
    } cases[] = {
        {{3, 0, 0}, 0},
        {{1, 0, 0}, 0},
        {{0, 0, 0}, Llsdk(psErr::DEVICE_INVALID_PARAMETER)},
        {{4, 0, 0}, Llsdk(psErr::DEVICE_INVALID_PARAMETER)},
        {{3, 1, 0}, Llsdk(psErr::DEVICE_INVALID_PARAMETER)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Control(psCommand::kSetTransferMode, 4, &c.mode), c.expected) << c.mode.nMode;
}

TEST_F(SimConnectionTest, CommandFifteenNeedsItsCapabilityAndAnswersInTheSameBuffer) {
    ConnectInReleaseMode();  // a G2 has the flag
    uint8_t record[10];
    // Fills the record with 1 to 10. Input and output are the same memory, so the driver must not
    // clear the output before it has read the input.
    std::iota(record, record + 10, uint8_t(1));
    EXPECT_EQ(Control(psCommand::kExchangeRecord, 10, record, 10, record), 0u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[9], 10);
    Disconnect();

    simcam::SimConfig config = simcam::GetConfig();
    // Remote release stays on so that release mode can still be entered; only the flag for command
    // 15 is gone.
    config.dwCapabilities = psCapability::kRemoteRelease;
    simcam::SetConfig(config);
    ConnectInReleaseMode();
    EXPECT_EQ(Control(psCommand::kExchangeRecord, 10, record, 10, record),
              Llsdk(psErr::NOT_SUPPORTED));
}

TEST_F(SimConnectionTest, ReleaseModeNeedsTheRemoteReleaseCapability) {
    simcam::SimConfig config = simcam::GetConfig();
    // Some capability is left set, so the refusal is tied to the missing remote release flag and
    // not to an empty set.
    config.dwCapabilities = psCapability::kCommand15;
    simcam::SetConfig(config);
    ASSERT_EQ(Connect(), 0u);
    EXPECT_EQ(Control(psCommand::kEnterReleaseMode), Llsdk(psErr::NOT_SUPPORTED));
}

TEST_F(SimConnectionTest, DataItemNeedsCameraModeTwentyAndIsTheLastThumbnail) {
    ConnectInReleaseMode();
    // A starting value no answer here should have, so the later check for 0 proves that the driver
    // wrote the size.
    uint32_t size = 99;
    EXPECT_EQ(Control(psCommand::kGetDataItemSize, 0, nullptr, 4, &size),
              Llsdk(psErr::DEVICE_INVALID_PARAMETER));
    psReleaseParams block = GetBlock();
    block.nCameraMode = psCommand::kDataItemCameraMode;
    SetBlock(block);
    ASSERT_EQ(Control(psCommand::kGetDataItemSize, 0, nullptr, 4, &size), 0u);
    EXPECT_EQ(size, 0u);  // nothing taken yet

    ASSERT_TRUE(ReleaseAndWait());
    // The event carries the value that Fetch needs to name the picture, so the shot must be
    // complete before the thumbnail can be fetched.
    const RecordedEvent* thumb = FindEvent(psEvent::kThumbnailOnRelease);
    ASSERT_NE(thumb, nullptr);
    CMemorySink sink;
    ASSERT_EQ(Fetch(psEvent::kDataThumbnail, thumb->data.dw[0], sink), 0u);
    ASSERT_EQ(Control(psCommand::kGetDataItemSize, 0, nullptr, 4, &size), 0u);
    EXPECT_EQ(size, sink.bytes.size());
    std::vector<uint8_t> item(size);
    ASSERT_EQ(Control(psCommand::kGetDataItem, 4, &size, size, item.data()), 0u);
    EXPECT_EQ(item, sink.bytes);
    // The requested size and the output buffer both grow by one byte and still agree with each
    // other. The refusal therefore comes from asking for more than the item holds.
    uint32_t tooMuch = size + 1;
    std::vector<uint8_t> big(tooMuch);
    EXPECT_EQ(Control(psCommand::kGetDataItem, 4, &tooMuch, tooMuch, big.data()),
              Llsdk(psErr::INVALID_LENGTH));
}

TEST_F(SimConnectionTest, ReadValueCountsTheShotsOfTheConnection) {
    ConnectInReleaseMode();
    uint32_t count = 99;
    ASSERT_EQ(Control(psCommand::kReadValue, 0, nullptr, 4, &count), 0u);
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(ReleaseAndWait());
    ASSERT_EQ(Control(psCommand::kReadValue, 0, nullptr, 4, &count), 0u);
    EXPECT_EQ(count, 1u);
}

TEST_F(SimConnectionTest, AFailingCommandFaultFailsOnlyThatCommandUntilCleared) {
    ConnectInReleaseMode();
    psReleaseParams block = GetBlock();
    const psResult code = Llsdk(psErr::DEVICE_BUSY);
    // The fault is keyed by command number, so the GetBlock calls still work while it is set and
    // can show that the failed write changed nothing.
    simcam::Faults().FailCommand(psCommand::kSetReleaseParams, code);
    psReleaseParams changed = block;
    changed.nWhiteBalance = psWhiteBalance::kTungsten;
    EXPECT_EQ(Control(psCommand::kSetReleaseParams, 48, &changed), code);
    EXPECT_EQ(GetBlock().nWhiteBalance, block.nWhiteBalance);
    // A code of 0 removes the fault.
    simcam::Faults().FailCommand(psCommand::kSetReleaseParams, 0);
    EXPECT_EQ(Control(psCommand::kSetReleaseParams, 48, &changed), 0u);
    EXPECT_EQ(GetBlock().nWhiteBalance, psWhiteBalance::kTungsten);
}

// Once a shutdown event is raised, the disconnected code wins over the other refusals.
// SettingsDialog, for example, gives it here and not the NOT_SUPPORTED it gives on a live camera
// with no hook.
TEST_F(SimConnectionTest, EverythingFailsAfterAShutdownClassEvent) {
    ConnectInReleaseMode();
    ASSERT_EQ(simcam::Faults().RaiseEvent(psEvent::kSeverityShutdown | psEvent::kModeDialChanged),
              1);
    const psResult gone = Llsdk(psErr::COMM_DISCONNECTED);
    uint8_t buffer[48] = {};
    EXPECT_EQ(Control(psCommand::kEnterReleaseMode), gone);
    for (const CommandCall& c : kWellFormed)
        EXPECT_EQ(Control(c.nCommand, c.nIn, buffer, c.nOut, buffer), gone) << c.nCommand;
    psIdentity identity;
    EXPECT_EQ(m_driver->pOps->Identify(m_driver, m_hCamera, &identity), gone);
    uint32_t caps = 0;
    EXPECT_EQ(m_driver->pOps->Query(m_driver, m_hCamera, 7, &caps), gone);
    CMemorySink sink;
    EXPECT_EQ(Fetch(1, 1, sink), gone);
    EXPECT_EQ(m_driver->pOps->SettingsDialog(m_driver, m_hCamera, &m_window), gone);
    // The event still arrives, and closing a dead camera works.
    ASSERT_TRUE(PumpUntilEvent(psEvent::kSeverityShutdown | psEvent::kModeDialChanged));
    EXPECT_EQ(m_driver->pOps->Close(m_driver, m_hCamera), 0u);
    // The test closed the camera itself, and a second Close on the same handle would be refused.
    m_hCamera = 0;
}

// The driver tells a handle it once gave out from one it never did: the closed handle gives
// COMM_DISCONNECTED, while the same value plus 1000 gives INVALID_HANDLE.
TEST_F(SimConnectionTest, AClosedOrForeignHandleIsRefused) {
    ConnectInReleaseMode();
    psHandle old = m_hCamera;
    ASSERT_EQ(m_driver->pOps->Close(m_driver, old), 0u);
    m_hCamera = 0;
    uint32_t word = 0;
    EXPECT_EQ(m_driver->pOps->Control(m_driver, old, 11, 0, nullptr, 4, &word),
              Llsdk(psErr::COMM_DISCONNECTED));
    EXPECT_EQ(m_driver->pOps->Close(m_driver, old), Llsdk(psErr::COMM_DISCONNECTED));
    EXPECT_EQ(m_driver->pOps->Control(m_driver, old + 1000, 11, 0, nullptr, 4, &word),
              Llsdk(psErr::INVALID_HANDLE));
}

// Without a hook the dialog is not supported. With one, the driver passes the owner window through
// and returns the hook's own result.
TEST_F(SimConnectionTest, SettingsDialogCallsTheInstalledHook) {
    ConnectInReleaseMode();
    EXPECT_EQ(m_driver->pOps->SettingsDialog(m_driver, m_hCamera, &m_window),
              Llsdk(psErr::NOT_SUPPORTED));
    psWindowHandle* seen = nullptr;
    simcam::SetSettingsDialogHandler([&seen](psWindowHandle* owner) {
        seen = owner;
        return psErr::Llsdk(psErr::OPERATION_CANCELLED);
    });
    EXPECT_EQ(m_driver->pOps->SettingsDialog(m_driver, m_hCamera, &m_window),
              Llsdk(psErr::OPERATION_CANCELLED));
    EXPECT_EQ(seen, &m_window);
    // The hook holds a reference to the local variable seen, so it must be removed before this
    // test returns.
    simcam::SetSettingsDialogHandler({});
}

TEST_F(SimConnectionTest, UnusedSlotsAnswerNotSupported) {
    ASSERT_EQ(Connect(), 0u);
    EXPECT_EQ(m_driver->pOps->unused1(m_driver), Llsdk(psErr::NOT_SUPPORTED));
    EXPECT_EQ(m_driver->pOps->unused24(m_driver), Llsdk(psErr::NOT_SUPPORTED));
}

}  // namespace
