/*
 * Edits the simulated camera's configuration and its faults in one dialog built from a template.
 * The constructor creates the controls, then Load and LoadFaults fill them from the simcam state;
 * accept goes the other way, checking the numbers first and only then storing the configuration
 * and arming the faults. List rows are turned into codes by their position in the tables below, so
 * a table and its list must keep the same order. RunSimCameraSettingsDialog shows the dialog and
 * leaves the chosen event to the event loop.
 */
#include "app/CSimCameraSettingsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <vector>

#include "app/CDialogTemplate.h"
#include "app/CQtMessageBox.h"
#include "app/TextFromBytes.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "simcam/SimCamera.h"
#include "simcam/SimFaults.h"
#include "simcam/SimModels.h"

namespace {

struct NamedEvent {
    const char* text;
    uint32_t code;
};
// Row 0 must stay None with code 0, since LoadFaults selects row 0 and a pending event of 0 raises
// nothing. The other codes join a severity and an event with a bitwise or.
const NamedEvent kEvents[] = {
    {"None", 0},
    {"Mode dial turned", psEvent::kSeverityShutdown | psEvent::kModeDialChanged},
    {"CompactFlash door opened", psEvent::kSeverityShutdown | psEvent::kCompactFlashDoorOpened},
    {"Battery door opened", psEvent::kSeverityShutdown | psEvent::kBatteryDoorOpened},
    {"Camera shut down", psEvent::kSeverityShutdown | psEvent::kCameraShutDown},
    {"USB connection lost", psEvent::kSeverityShutdown | psEvent::kUsbLost},
    {"About to shut down (warning)", psEvent::kSeverityWarning | psEvent::kAboutToShutDown},
};

struct NamedCommand {
    const char* text;
    uint32_t command;
};
// The list shows these one row lower, after its own None: row 1 is kCommands[0], Enter release
// mode. A command added here is also cleared, armed and shown by ApplyFaults and LoadFaults
// without further change.
const NamedCommand kCommands[] = {
    {"0 Enter release mode", psCommand::kEnterReleaseMode},
    {"1 Leave release mode", psCommand::kLeaveReleaseMode},
    {"4 Release", psCommand::kRelease},
    {"7 Set release parameters", psCommand::kSetReleaseParams},
    {"9 Set transfer mode", psCommand::kSetTransferMode},
    {"10 Get release parameters", psCommand::kGetReleaseParams},
    {"11 Get zoom position", psCommand::kGetZoomPosition},
    {"12 Set zoom position", psCommand::kSetZoomPosition},
    {"13 Read value", psCommand::kReadValue},
    {"15 Exchange record", psCommand::kExchangeRecord},
    {"16 Get data item size", psCommand::kGetDataItemSize},
    {"18 Get data item", psCommand::kGetDataItem},
};

struct NamedResult {
    const char* text;
    psResult code;
};
// ApplyFaults passes 0 to FailCommand to clear a failure, so an entry here needs a code other than
// 0.
const NamedResult kResults[] = {
    {"Camera busy", psErr::Llsdk(psErr::DEVICE_BUSY)},
    {"Connection lost", psErr::Llsdk(psErr::COMM_DISCONNECTED)},
    {"Camera memory full", psErr::Llsdk(psErr::DEVICE_MEMORY_FULL)},
    {"Camera internal error", psErr::Llsdk(psErr::DEVICE_INTERNAL_ERROR)},
};

// Index order of the Exif list.
const simcam::SimExifDamage kExifDamages[] = {
    simcam::SimExifDamage::None,
    simcam::SimExifDamage::IfdOffsetPastEnd,
    simcam::SimExifDamage::ArrayCountPastEnd,
};

constexpr uint32_t kDefaultCutBytes = 20000;
// A transfer cut short ends as a lost connection would end it.
constexpr psResult kCutResult = psErr::Llsdk(psErr::COMM_DISCONNECTED);

// Takes the captions of a table in its own order, so that a row of the list is the index of its
// entry. Works for any table whose entries have a text member.
template <typename T, size_t N>
std::vector<std::string> Texts(const T (&table)[N]) {
    std::vector<std::string> texts;
    for (const T& entry : table) texts.emplace_back(entry.text);
    return texts;
}

std::vector<std::string> ModelNames() {
    std::vector<std::string> names;
    for (const simcam::SimModel& model : simcam::Models()) names.push_back(model.strName);
    return names;
}

// Built once, at the first call, and shared by later dialogs, so the model names are those known
// at that time. The failing command list is left empty here because the constructor fills it.
const CDialogResource& Resource() {
    using D = CSimCameraSettingsDlg;
    static const CDialogResource resource{
        "Simulated Camera Settings",
        250,
        302,
        {
            {kNoId, CtlKind::GroupBox, "Camera", {}, 7, 7, 236, 88},
            {kNoId, CtlKind::Label, "Model:", {}, 15, 21, 50, 8},
            {D::kIdModel, CtlKind::DropList, "", ModelNames(), 70, 19, 110, 90},
            {kNoId, CtlKind::Label, "Port:", {}, 15, 37, 50, 8},
            {D::kIdPort, CtlKind::DropList, "", {"USB", "Serial"}, 70, 35, 50, 40},
            {D::kIdAttached, CtlKind::CheckBox, "Camera attached", {}, 130, 36, 105, 10},
            {D::kIdRemoteRelease, CtlKind::CheckBox, "Remote release", {}, 15, 52, 105, 10},
            {D::kIdRecordExchange, CtlKind::CheckBox, "Record exchange", {}, 130, 52, 105, 10},
            {kNoId, CtlKind::Label, "Owner name:", {}, 15, 68, 50, 8},
            {D::kIdOwner, CtlKind::Edit, "", {}, 70, 66, 165, 14, kCtlBorder},
            {kNoId,
             CtlKind::Label,
             "Model, port and capabilities apply from the next connection.",
             {},
             15,
             83,
             222,
             8},

            {kNoId, CtlKind::GroupBox, "Timing", {}, 7, 99, 236, 58},
            {kNoId, CtlKind::Label, "Shutter lag (ms):", {}, 15, 113, 72, 8},
            {D::kIdShutterLag, CtlKind::Edit, "", {}, 89, 111, 36, 14, kCtlBorder},
            {kNoId, CtlKind::Label, "Processing (ms):", {}, 131, 113, 64, 8},
            {D::kIdProcessing, CtlKind::Edit, "", {}, 199, 111, 36, 14, kCtlBorder},
            {kNoId, CtlKind::Label, "Transfer (KB/s):", {}, 15, 130, 72, 8},
            {D::kIdTransferRate, CtlKind::Edit, "", {}, 89, 128, 36, 14, kCtlBorder},
            {kNoId, CtlKind::Label, "Power-off (s):", {}, 131, 130, 64, 8},
            {D::kIdPowerOff, CtlKind::Edit, "", {}, 199, 128, 36, 14, kCtlBorder},
            {kNoId,
             CtlKind::Label,
             "A transfer rate of 0 is instant; a power-off of 0 is never.",
             {},
             15,
             145,
             222,
             8},

            {kNoId, CtlKind::GroupBox, "Faults", {}, 7, 161, 236, 114},
            {kNoId, CtlKind::Label, "Event on closing:", {}, 15, 176, 72, 8},
            {D::kIdEvent, CtlKind::DropList, "", Texts(kEvents), 89, 174, 146, 110},
            {D::kIdCutTransfer,
             CtlKind::CheckBox,
             "Cut the next transfer after",
             {},
             15,
             193,
             118,
             10},
            {D::kIdCutAfter, CtlKind::Edit, "", {}, 135, 191, 50, 14, kCtlBorder},
            {kNoId, CtlKind::Label, "bytes", {}, 189, 193, 40, 8},
            {D::kIdCorruptJpeg, CtlKind::CheckBox, "Corrupt JPEG data", {}, 15, 210, 90, 10},
            {kNoId, CtlKind::Label, "Exif data:", {}, 112, 211, 40, 8},
            {D::kIdExifDamage,
             CtlKind::DropList,
             "",
             {"Intact", "Bad IFD offset", "Bad array count"},
             155,
             208,
             80,
             60},
            {kNoId, CtlKind::Label, "Failing command:", {}, 15, 227, 72, 8},
            {D::kIdFailCommand, CtlKind::DropList, "", {}, 89, 225, 146, 130},
            {kNoId, CtlKind::Label, "Fails with:", {}, 15, 243, 72, 8},
            {D::kIdFailResult, CtlKind::DropList, "", Texts(kResults), 89, 241, 146, 70},
            {D::kIdClearFaults, CtlKind::PushButton, "Clear faults", {}, 15, 257, 60, 14},

            {D::kIdOk, CtlKind::DefPushButton, "OK", {}, 135, 282, 50, 14},
            {D::kIdCancel, CtlKind::PushButton, "Cancel", {}, 193, 282, 50, 14},
        }};
    return resource;
}

template <typename T>
T* Get(const QWidget& dialog, int id) {
    return Control<T>(dialog, id);
}

// Accepts only decimal digits, once spaces around them are removed: empty text, "-5", "12a" and
// 4294967296, which is one past the range, all fail. The value counts only when the result is
// true, as "12a" has already stored 12.
bool ParseNumber(const QString& text, uint32_t* value) {
    const std::string digits = text.trimmed().toStdString();
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto [end, error] = std::from_chars(first, last, *value);
    return first != last && error == std::errc() && end == last;
}

}  // namespace

CSimCameraSettingsDlg::CSimCameraSettingsDlg(platform::IMessageBox& messageBox, QWidget* parent)
    : QDialog(parent), m_messageBox(messageBox) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    CDialogTemplate::Apply(*this, Resource());
    QComboBox* commands = Get<QComboBox>(*this, kIdFailCommand);
    commands->addItem(QStringLiteral("None"));
    for (const NamedCommand& command : kCommands) commands->addItem(command.text);

    connect(Get<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Get<QPushButton>(*this, kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(Get<QPushButton>(*this, kIdClearFaults), &QPushButton::clicked, this,
            &CSimCameraSettingsDlg::OnClearFaults);
    Load(simcam::GetConfig());
    LoadFaults();
}

void CSimCameraSettingsDlg::Load(const simcam::SimConfig& config) {
    Get<QComboBox>(*this, kIdModel)->setCurrentText(QString::fromStdString(config.strModel));
    // Port kind 2 is Serial; any other kind shows as USB, which Take stores as 3.
    Get<QComboBox>(*this, kIdPort)->setCurrentIndex(config.nPortKind == 2 ? 1 : 0);
    Get<QCheckBox>(*this, kIdAttached)->setChecked(config.bAttached);
    Get<QCheckBox>(*this, kIdRemoteRelease)
        ->setChecked((config.dwCapabilities & kCapRemoteRelease) != 0);
    Get<QCheckBox>(*this, kIdRecordExchange)
        ->setChecked((config.dwCapabilities & kCapRecordExchange) != 0);
    Get<QLineEdit>(*this, kIdOwner)->setText(TextFromBytes(config.strOwner));
    Get<QLineEdit>(*this, kIdShutterLag)->setText(QString::number(config.nShutterLagMs));
    Get<QLineEdit>(*this, kIdProcessing)->setText(QString::number(config.nProcessingMs));
    Get<QLineEdit>(*this, kIdTransferRate)->setText(QString::number(config.nTransferKBps));
    // Kept in milliseconds but edited in whole seconds: 90500 shows as 90.
    Get<QLineEdit>(*this, kIdPowerOff)->setText(QString::number(config.nAutoPowerOffMs / 1000));
}

// Shows the faults in force now, so an armed failure is seen again when the window is reopened.
// The event starts at None each time. OnClearFaults also calls this to bring the window back in
// line.
void CSimCameraSettingsDlg::LoadFaults() {
    const simcam::CSimFaults& faults = simcam::Faults();
    Get<QComboBox>(*this, kIdEvent)->setCurrentIndex(0);
    // A transfer cut is one-shot and cannot be looked at without using it up.
    Get<QCheckBox>(*this, kIdCutTransfer)->setChecked(false);
    Get<QLineEdit>(*this, kIdCutAfter)->setText(QString::number(kDefaultCutBytes));
    Get<QCheckBox>(*this, kIdCorruptJpeg)->setChecked(faults.CorruptJpeg());
    int damage = 0;
    for (int i = 0; i < int(std::size(kExifDamages)); ++i) {
        if (kExifDamages[i] == faults.ExifDamage()) damage = i;
    }
    Get<QComboBox>(*this, kIdExifDamage)->setCurrentIndex(damage);
    Get<QComboBox>(*this, kIdFailCommand)->setCurrentIndex(0);
    Get<QComboBox>(*this, kIdFailResult)->setCurrentIndex(0);
    // Finds the first command in table order that is set to fail and shows it with its result; a
    // result not in kResults leaves the first one selected. The row is i + 1 because None is row
    // 0: Release, at index 2, is row 3.
    for (int i = 0; i < int(std::size(kCommands)); ++i) {
        const auto failure = faults.CommandFailure(kCommands[i].command);
        if (!failure) continue;
        Get<QComboBox>(*this, kIdFailCommand)->setCurrentIndex(i + 1);
        for (int r = 0; r < int(std::size(kResults)); ++r) {
            if (kResults[r].code == *failure)
                Get<QComboBox>(*this, kIdFailResult)->setCurrentIndex(r);
        }
        break;
    }
}

// Reads one edit field. Bad text is reported here and the field is selected for retyping, so
// callers just stop on false.
bool CSimCameraSettingsDlg::TakeNumber(int id, uint32_t* value) {
    QLineEdit* edit = Get<QLineEdit>(*this, id);
    if (ParseNumber(edit->text(), value)) return true;
    m_messageBox.Show("Please enter a whole number of 0 or more.", "Error", platform::MbIcon::Stop,
                      platform::MbButtons::Ok);
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Copies the fields into config, the numbers first, stopping at the first bad one so that the user
// gets a single message. On false config may be half filled, so the caller passes a copy and drops
// it.
bool CSimCameraSettingsDlg::Take(simcam::SimConfig* config) {
    uint32_t powerOffSeconds = 0;
    if (!TakeNumber(kIdShutterLag, &config->nShutterLagMs) ||
        !TakeNumber(kIdProcessing, &config->nProcessingMs) ||
        !TakeNumber(kIdTransferRate, &config->nTransferKBps) ||
        !TakeNumber(kIdPowerOff, &powerOffSeconds)) {
        return false;
    }
    // Limits the seconds to 4294967 so that the product fits 32 bits: 5000000 is stored as
    // 4294967000 ms instead of wrapping to a smaller number.
    if (powerOffSeconds > UINT32_MAX / 1000) {
        powerOffSeconds = UINT32_MAX / 1000;
    }
    config->nAutoPowerOffMs = powerOffSeconds * 1000;
    config->strModel = Get<QComboBox>(*this, kIdModel)->currentText().toStdString();
    config->nPortKind = Get<QComboBox>(*this, kIdPort)->currentIndex() == 1 ? 2 : 3;
    config->bAttached = Get<QCheckBox>(*this, kIdAttached)->isChecked();
    // Flags the window does not show are kept as they are.
    config->dwCapabilities &= ~(kCapRemoteRelease | kCapRecordExchange);
    // Both shown flags are off by now and come back only if ticked: 0x00210001 with only record
    // exchange ticked ends as 0x00200001.
    if (Get<QCheckBox>(*this, kIdRemoteRelease)->isChecked()) {
        config->dwCapabilities |= kCapRemoteRelease;
    }
    if (Get<QCheckBox>(*this, kIdRecordExchange)->isChecked()) {
        config->dwCapabilities |= kCapRecordExchange;
    }
    config->strOwner = Get<QLineEdit>(*this, kIdOwner)->text().toStdString();
    return true;
}

// Checks everything before changing anything: a bad number returns early with the window still
// open and neither configuration nor faults touched.
void CSimCameraSettingsDlg::accept() {
    // Starting from the current configuration keeps the settings this window does not show.
    simcam::SimConfig config = simcam::GetConfig();
    uint32_t cutBytes = 0;
    if (!Take(&config)) return;
    const bool cut = Get<QCheckBox>(*this, kIdCutTransfer)->isChecked();
    // The byte count is checked only when the cut is asked for, so text left in an unused field
    // does not block OK.
    if (cut && !TakeNumber(kIdCutAfter, &cutBytes)) return;

    simcam::SetConfig(config);
    // A failed save is reported but does not stop OK, as the configuration has already been set.
    if (!simcam::SaveConfig(config)) {
        m_messageBox.Show(
            "The settings apply now but could not be stored for the next run of ShotLinker.",
            "Error", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
    }
    ApplyFaults();
    if (cut) simcam::Faults().CutNextTransfer(cutBytes, kCutResult);
    // Only noted here, since the dialog is still open; the guard turns a missing selection, -1,
    // into None.
    m_dwPendingEvent = kEvents[std::max(0, Get<QComboBox>(*this, kIdEvent)->currentIndex())].code;
    QDialog::accept();
}

void CSimCameraSettingsDlg::ApplyFaults() {
    simcam::CSimFaults& faults = simcam::Faults();
    faults.SetCorruptJpeg(Get<QCheckBox>(*this, kIdCorruptJpeg)->isChecked());
    faults.SetExifDamage(
        kExifDamages[std::max(0, Get<QComboBox>(*this, kIdExifDamage)->currentIndex())]);
    // One failing command at a time, as the window shows it.
    for (const NamedCommand& command : kCommands) faults.FailCommand(command.command, 0);
    // The failures of all listed commands are cleared by now, so None leaves it at that. Row 1
    // stands for kCommands[0], hence the - 1 below.
    const int command = Get<QComboBox>(*this, kIdFailCommand)->currentIndex();
    if (command > 0) {
        const int result = std::max(0, Get<QComboBox>(*this, kIdFailResult)->currentIndex());
        faults.FailCommand(kCommands[command - 1].command, kResults[result].code);
    }
}

// Takes effect at once, so Cancel afterwards does not bring the faults back. The configuration
// fields keep what was typed.
void CSimCameraSettingsDlg::OnClearFaults() {
    simcam::Faults().Reset();
    LoadFaults();
}

psResult RunSimCameraSettingsDialog(platform::IMessageBox* messageBox) {
    // Widgets live on the GUI thread only.
    if (qApp == nullptr || QThread::currentThread() != qApp->thread()) {
        return psErr::Llsdk(psErr::NOT_SUPPORTED);
    }
    QWidget* owner = QApplication::activeWindow();
    // Made before the dialog, which keeps a reference to its message box and so must be destroyed
    // first.
    CQtMessageBox ownBox(owner);
    CSimCameraSettingsDlg dialog(messageBox ? *messageBox : ownBox, owner);
    if (dialog.exec() == QDialog::Accepted && dialog.PendingEvent() != 0) {
        // After the driver's call has returned to whoever asked for the
        // window, so a lost connection does not pull the camera away under it.
        const uint32_t event = dialog.PendingEvent();
        // The timer fires from the event loop, when the dialog is gone, so the code is captured by
        // value.
        QTimer::singleShot(0, qApp, [event] { simcam::Faults().RaiseEvent(event); });
    }
    return 0;
}

void InstallSimCameraSettingsDialog() {
    // The handle passed in is not used: the active window becomes the owner.
    simcam::SetSettingsDialogHandler([](psWindowHandle*) { return RunSimCameraSettingsDialog(); });
}
