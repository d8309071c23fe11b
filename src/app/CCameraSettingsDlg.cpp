#include "app/CCameraSettingsDlg.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/CDialogTemplate.h"

namespace {

using D = CCameraSettingsDlg;

// The list's items and the setting each stands for.
struct BackendItem {
    const char* pszSetting;
    const char* pszText;
};
constexpr BackendItem kBackends[] = {
    {"auto", "Automatic: a camera on USB, else the simulated camera"},
    {"simulated", "Simulated camera"},
    {"gphoto2", "Real camera (libgphoto2)"},
};

const CDialogResource& Resource() {
    std::vector<std::string> backends;
    for (const BackendItem& item : kBackends) backends.push_back(item.pszText);
    static const CDialogResource resource{
        "Camera Settings",
        240,
        124,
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
            {kNoId, CtlKind::GroupBox, "Time-lapse", {}, 7, 56, 226, 42},
            {D::kIdKeepGoing,
             CtlKind::CheckBox,
             "Keep going after a lost connection or camera error",
             {},
             15,
             68,
             210,
             10},
            {kNoId, CtlKind::Label, "Reconnect for up to (minutes):", {}, 27, 82, 100, 8},
            {D::kIdKeepGoingMinutes, CtlKind::Edit, "", {}, 130, 80, 30, 14, kCtlBorder},
            {D::kIdOk, CtlKind::DefPushButton, "OK", {}, 125, 104, 50, 14},
            {D::kIdCancel, CtlKind::PushButton, "Cancel", {}, 183, 104, 50, 14},
        }};
    return resource;
}

int BackendIndex(const std::string& setting) {
    for (int i = 0; i < int(std::size(kBackends)); ++i)
        if (strcasecmp(setting.c_str(), kBackends[i].pszSetting) == 0) return i;
    // "libgphoto2" is another name for the real camera; anything else is
    // what ChooseCameraBackend makes of it: automatic.
    return strcasecmp(setting.c_str(), "libgphoto2") == 0 ? 2 : 0;
}

}  // namespace

CCameraSettingsDlg::CCameraSettingsDlg(platform::IMessageBox& messageBox,
                                       std::function<void()> driverSettings, QWidget* parent)
    : QDialog(parent), m_messageBox(messageBox), m_driverSettings(std::move(driverSettings)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    CDialogTemplate::Apply(*this, Resource());
    auto* driver = Control<QPushButton>(*this, kIdDriverSettings);
    driver->setEnabled(static_cast<bool>(m_driverSettings));
    connect(driver, &QPushButton::clicked, this, [this] {
        if (m_driverSettings) m_driverSettings();
    });
    connect(Control<QCheckBox>(*this, kIdKeepGoing), &QCheckBox::toggled, this,
            [this] { UpdateEnables(); });
    connect(Control<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(*this, kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
    Load(m_settings);
}

const char* CCameraSettingsDlg::BackendAt(int index) {
    return index >= 0 && index < int(std::size(kBackends)) ? kBackends[index].pszSetting : "auto";
}

void CCameraSettingsDlg::Load(const CCameraSettings& settings) {
    m_settings = settings;
    Control<QComboBox>(*this, kIdBackend)->setCurrentIndex(BackendIndex(settings.strBackend));
    Control<QCheckBox>(*this, kIdKeepGoing)->setChecked(settings.bKeepGoing);
    Control<QLineEdit>(*this, kIdKeepGoingMinutes)
        ->setText(QString::number(settings.nKeepGoingMinutes));
    UpdateEnables();
}

void CCameraSettingsDlg::UpdateEnables() {
    Control<QLineEdit>(*this, kIdKeepGoingMinutes)
        ->setEnabled(Control<QCheckBox>(*this, kIdKeepGoing)->isChecked());
}

bool CCameraSettingsDlg::Take(CCameraSettings* settings) {
    const int backend = Control<QComboBox>(*this, kIdBackend)->currentIndex();
    // A setting the list does not name (typed into the registry by hand)
    // stays as it was while the user leaves the list on it.
    if (backend != BackendIndex(settings->strBackend)) settings->strBackend = BackendAt(backend);
    settings->bKeepGoing = Control<QCheckBox>(*this, kIdKeepGoing)->isChecked();
    QLineEdit* minutes = Control<QLineEdit>(*this, kIdKeepGoingMinutes);
    bool ok = false;
    const int value = minutes->text().trimmed().toInt(&ok);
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

void CCameraSettingsDlg::accept() {
    CCameraSettings settings = m_settings;
    if (!Take(&settings)) return;
    m_settings = settings;
    QDialog::accept();
}
