/*
 * Builds the window from a control table and moves a settings record through it. Load copies the
 * record into m_settings and shows it in the controls. OK runs accept, where Take writes the
 * controls into a copy, and the copy replaces m_settings only when Take succeeds. FillPorts builds
 * the camera list and m_ports side by side, so a row index in one is valid in the other. It reads
 * m_cameras at that moment, so a new set of cameras shows up only at the next Load.
 */
#include "app/CCameraSettingsDlg.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/CDialogTemplate.h"
#include "platform/UserPath.h"

namespace {

using D = CCameraSettingsDlg;

// Where the debug log goes when the user first ticks it.
constexpr const char* kDefaultDebugLog = "~/shotlinker-debug.log";

// The list's items and the setting each stands for.
struct BackendItem {
    const char* pszSetting;
    const char* pszText;
};
// A row's position here is also its index in the drop-down list. Row 0 doubles as the fallback for
// unknown settings, and kRealCameraIndex has to follow the "gphoto2" row if the rows move.
constexpr BackendItem kBackends[] = {
    {"auto", "Automatic: USB camera, else simulated"},
    {"simulated", "Simulated camera"},
    {"gphoto2", "Real camera (libgphoto2)"},
};
constexpr int kRealCameraIndex = 2;

// The static table is built on the first call, and later calls return the same one.
const CDialogResource& Resource() {
    std::vector<std::string> backends;
    for (const BackendItem& item : kBackends) backends.push_back(item.pszText);
    static const CDialogResource resource{
        "Camera Settings",
        240,
        186,
        {
            {kNoId, CtlKind::GroupBox, "Camera", {}, 7, 6, 226, 46},
            {kNoId, CtlKind::Label, "Connect to:", {}, 15, 19, 40, 8},
            {D::kIdBackend, CtlKind::DropList, "", backends, 58, 17, 167, 60},
            {D::kIdDriverSettings,
             CtlKind::PushButton,
             "Camera's own settings...",
             {},
             125,
             33,
             100,
             14},
            {kNoId, CtlKind::GroupBox, "Real camera (libgphoto2)", {}, 7, 56, 226, 58},
            {kNoId, CtlKind::Label, "Camera:", {}, 15, 69, 40, 8},
            {D::kIdPort, CtlKind::DropList, "", {}, 58, 67, 167, 60},
            {D::kIdKeepOnCard,
             CtlKind::CheckBox,
             "Keep pictures on the camera's card after saving them",
             {},
             15,
             83,
             210,
             10},
            {D::kIdDebugLog, CtlKind::CheckBox, "Debug log:", {}, 15, 97, 50, 10},
            {D::kIdDebugLogFile, CtlKind::Edit, "", {}, 68, 95, 157, 14, kCtlBorder},
            {kNoId, CtlKind::GroupBox, "Time-lapse", {}, 7, 118, 226, 42},
            {D::kIdKeepGoing,
             CtlKind::CheckBox,
             "Keep going after a lost connection or camera error",
             {},
             15,
             130,
             210,
             10},
            {kNoId, CtlKind::Label, "Reconnect for up to (minutes):", {}, 27, 144, 100, 8},
            {D::kIdKeepGoingMinutes, CtlKind::Edit, "", {}, 130, 142, 30, 14, kCtlBorder},
            {D::kIdOk, CtlKind::DefPushButton, "OK", {}, 125, 166, 50, 14},
            {D::kIdCancel, CtlKind::PushButton, "Cancel", {}, 183, 166, 50, 14},
        }};
    return resource;
}

// Letter case is ignored: "GPhoto2" and "LIBGPHOTO2" both give 2, while an empty or unknown
// setting gives 0.
int BackendIndex(const std::string& setting) {
    for (int i = 0; i < int(std::size(kBackends)); ++i)
        if (strcasecmp(setting.c_str(), kBackends[i].pszSetting) == 0) return i;
    // "libgphoto2" is another name for the real camera; anything else is
    // what ChooseCameraBackend makes of it: automatic.
    return strcasecmp(setting.c_str(), "libgphoto2") == 0 ? kRealCameraIndex : 0;
}

}  // namespace

CCameraSettingsDlg::CCameraSettingsDlg(platform::IMessageBox& messageBox,
                                       std::function<void()> driverSettings, QWidget* parent)
    : QDialog(parent), m_messageBox(messageBox), m_driverSettings(std::move(driverSettings)) {
    // With CustomizeWindowHint, Qt leaves out the default title bar buttons and keeps just the
    // hints named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // This has to come before the Control calls below, which find the widgets by id and return
    // null until they exist.
    CDialogTemplate::Apply(*this, Resource());
    auto* driver = Control<QPushButton>(*this, kIdDriverSettings);
    // An empty std::function converts to false. The button's state is set here once, as the
    // callback does not change afterwards.
    driver->setEnabled(static_cast<bool>(m_driverSettings));
    connect(driver, &QPushButton::clicked, this, [this] {
        if (m_driverSettings) m_driverSettings();
    });
    for (int id : {kIdKeepGoing, kIdDebugLog})
        connect(Control<QCheckBox>(*this, id), &QCheckBox::toggled, this,
                [this] { UpdateEnables(); });
    connect(Control<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(*this, kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
    // Shows the record's default values until a caller loads its own. The argument is m_settings
    // itself, so Load assigns it to itself, which changes nothing.
    Load(m_settings);
}

bool CCameraSettingsDlg::IsRealCameraBackend(const std::string& setting) {
    return BackendIndex(setting) == kRealCameraIndex;
}

// An index outside the table, such as the -1 of a list with no selection, gives "auto".
const char* CCameraSettingsDlg::BackendAt(int index) {
    return index >= 0 && index < int(std::size(kBackends)) ? kBackends[index].pszSetting : "auto";
}

void CCameraSettingsDlg::Load(const CCameraSettings& settings) {
    m_settings = settings;
    Control<QComboBox>(*this, kIdBackend)->setCurrentIndex(BackendIndex(settings.strBackend));
    Control<QCheckBox>(*this, kIdKeepGoing)->setChecked(settings.bKeepGoing);
    Control<QLineEdit>(*this, kIdKeepGoingMinutes)
        ->setText(QString::number(settings.nKeepGoingMinutes));
    FillPorts(settings.strPort);
    Control<QCheckBox>(*this, kIdKeepOnCard)->setChecked(settings.bKeepOnCard);
    Control<QCheckBox>(*this, kIdDebugLog)->setChecked(!settings.strDebugLog.empty());
    // With the log off, the field still shows the default file, so ticking the box offers a usable
    // name at once. It is stored only if the box is ticked on OK.
    Control<QLineEdit>(*this, kIdDebugLogFile)
        ->setText(QString::fromStdString(settings.strDebugLog.empty()
                                             ? kDefaultDebugLog
                                             : platform::ToUserPath(settings.strDebugLog)));
    // setChecked emits toggled only when the state changes, so the fields are brought in line here
    // even when the boxes already had these values.
    UpdateEnables();
}

// "First camera found", every camera attached, and a chosen port that has
// no camera now (it may be switched off), so the choice is not lost.
void CCameraSettingsDlg::FillPorts(const std::string& port) {
    QComboBox* list = Control<QComboBox>(*this, kIdPort);
    list->clear();
    m_ports.clear();
    auto add = [&](const std::string& text, const std::string& itemPort) {
        list->addItem(QString::fromStdString(text));
        m_ports.push_back(itemPort);
    };
    add("First camera found", "");
    for (const CRealCamera& camera : m_cameras)
        add(camera.strModel + " on " + camera.strPort, camera.strPort);
    // Row 0 has the empty port and is the answer when nothing matches, so the search starts at 1.
    int chosen = 0;
    for (size_t i = 1; i < m_ports.size(); ++i)
        if (m_ports[i] == port) chosen = int(i);
    // For example, with one camera on port A and B stored, m_ports becomes "", A, B and row 2 is
    // chosen.
    if (!port.empty() && chosen == 0) {
        add(port + " (no camera there now)", port);
        chosen = int(m_ports.size()) - 1;
    }
    list->setCurrentIndex(chosen);
}

void CCameraSettingsDlg::UpdateEnables() {
    Control<QLineEdit>(*this, kIdKeepGoingMinutes)
        ->setEnabled(Control<QCheckBox>(*this, kIdKeepGoing)->isChecked());
    Control<QLineEdit>(*this, kIdDebugLogFile)
        ->setEnabled(Control<QCheckBox>(*this, kIdDebugLog)->isChecked());
}

// There is no separate on/off setting: an empty path means no log, so unticking the box drops the
// stored file name. False means the user has been told and the window must stay open.
bool CCameraSettingsDlg::TakeDebugLog(CCameraSettings* settings) {
    if (!Control<QCheckBox>(*this, kIdDebugLog)->isChecked()) {
        settings->strDebugLog.clear();
        return true;
    }
    QLineEdit* file = Control<QLineEdit>(*this, kIdDebugLogFile);
    const std::string typed = file->text().trimmed().toStdString();
    if (typed.empty()) {
        m_messageBox.Show("Please enter the file for the debug log.", "Error",
                          platform::MbIcon::Exclamation, platform::MbButtons::Ok);
        file->setFocus();
        return false;
    }
    settings->strDebugLog = platform::FromUserPath(typed);
    return true;
}

// Fills the record step by step, so after a false return it may be half changed and the caller
// must discard it.
bool CCameraSettingsDlg::Take(CCameraSettings* settings) {
    const int backend = Control<QComboBox>(*this, kIdBackend)->currentIndex();
    // A setting the list does not name (typed into the registry by hand)
    // stays as it was while the user leaves the list on it.
    if (backend != BackendIndex(settings->strBackend)) settings->strBackend = BackendAt(backend);
    const int port = Control<QComboBox>(*this, kIdPort)->currentIndex();
    if (port >= 0 && port < int(m_ports.size())) settings->strPort = m_ports[size_t(port)];
    settings->bKeepOnCard = Control<QCheckBox>(*this, kIdKeepOnCard)->isChecked();
    // Checked before the minutes, so when both are wrong the user sees one message at a time, this
    // one first.
    if (!TakeDebugLog(settings)) return false;
    settings->bKeepGoing = Control<QCheckBox>(*this, kIdKeepGoing)->isChecked();
    QLineEdit* minutes = Control<QLineEdit>(*this, kIdKeepGoingMinutes);
    bool ok = false;
    const int value = minutes->text().trimmed().toInt(&ok);
    // Text that is not a whole number, or is too big for an int, clears ok. "0" is refused with
    // the box ticked; with it unticked, Take succeeds and nKeepGoingMinutes keeps its loaded
    // value.
    if (!ok || value < 1 || value > kMaxKeepGoingMinutes) {
        if (!settings->bKeepGoing) return true;  // not used: the last good value stays
        m_messageBox.Show("Please enter a number of minutes from 1 to " +
                              std::to_string(kMaxKeepGoingMinutes) + ".",
                          "Error", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
        minutes->setFocus();
        minutes->selectAll();
        return false;
    }
    settings->nKeepGoingMinutes = value;
    return true;
}

// Returning without calling QDialog::accept keeps the window open with the user's entries and
// leaves m_settings untouched.
void CCameraSettingsDlg::accept() {
    CCameraSettings settings = m_settings;
    if (!Take(&settings)) return;
    m_settings = settings;
    QDialog::accept();
}
