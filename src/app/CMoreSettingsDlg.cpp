/*
 * Keeps the picture-naming, tone and mouse settings in plain members and copies them to and from
 * widgets that exist only once the dialog has been opened. Each exec makes the widgets if needed,
 * loads them from the members and works out the example name. While the dialog runs, a click on a
 * subdirectory box or a change of the folder text goes into the members at once, so the example
 * name follows; the lists are read back with the folder text or on OK. A loading flag keeps
 * handlers quiet while members are being copied into widgets.
 */
#include "app/CMoreSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/CDialogTemplate.h"
#include "app/IPathPicker.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "storage/CheckImageFolder.h"
#include "storage/GetNextImageName.h"

namespace {

using M = CMoreSettingsDlg;

// The template is built on the first call and shared by later ones. The list items are also data:
// TakeControls copies the chosen text into a member as it stands, so rewording an item here
// changes the value other code compares.
const CDialogResource& Resource() {
    const std::vector<std::string> actions = {"None", "Preview", "Release"};
    const std::vector<std::string> wheel = {"None", "Zoom"};
    const std::vector<std::string> tones = {"Low", "Normal", "High"};
    static const CDialogResource resource{
        "More Settings",
        240,
        238,
        {
            {kNoId, CtlKind::GroupBox, "Mouse button actions", {}, 7, 6, 112, 64},
            {kNoId, CtlKind::Label, "Middle button:", {}, 15, 18, 46, 8},
            {M::kIdMiddleButton, CtlKind::EditableList, "", actions, 63, 17, 48, 59, kCtlSorted},
            {kNoId, CtlKind::Label, "Right button:", {}, 15, 35, 42, 8},
            {M::kIdRightButton, CtlKind::EditableList, "", actions, 63, 34, 48, 54, kCtlSorted},
            {kNoId, CtlKind::Label, "Mouse wheel:", {}, 15, 51, 45, 8},
            {M::kIdMouseWheel, CtlKind::EditableList, "", wheel, 63, 51, 48, 44, kCtlSorted},
            {kNoId, CtlKind::GroupBox, "Image Settings", {}, 126, 6, 107, 64},
            {kNoId, CtlKind::Label, "Sharpness:", {}, 137, 18, 36, 8},
            {M::kIdSharpness, CtlKind::EditableList, "", tones, 176, 17, 48, 83},
            {kNoId, CtlKind::Label, "Contrast:", {}, 137, 35, 29, 8},
            {M::kIdContrast, CtlKind::EditableList, "", tones, 176, 34, 48, 95},
            {kNoId, CtlKind::Label, "Saturation:", {}, 137, 51, 35, 8},
            {M::kIdSaturation, CtlKind::EditableList, "", tones, 176, 51, 48, 99},
            {kNoId, CtlKind::GroupBox, "", {}, 7, 74, 226, 135},
            {kNoId, CtlKind::Label, "Directory in which to save images:", {}, 15, 88, 108, 8},
            {M::kIdBaseDirectory, CtlKind::Edit, "", {}, 16, 99, 200, 14, kCtlBorder},
            {M::kIdBrowse, CtlKind::PushButton, "...", {}, 215, 99, 12, 14},
            {kNoId, CtlKind::Label, "Separate directory for:", {}, 15, 120, 70, 8},
            {M::kIdYearSubDir, CtlKind::CheckBox, "Year", {}, 38, 132, 31, 10},
            {M::kIdMonthSubDir, CtlKind::CheckBox, "Month", {}, 38, 146, 36, 10},
            {M::kIdDaySubDir, CtlKind::CheckBox, "Day", {}, 38, 159, 29, 10},
            {kNoId, CtlKind::Label, "Example image name:", {}, 16, 177, 70, 8},
            {M::kIdExampleName, CtlKind::ReadOnlyEdit, "", {}, 16, 188, 211, 14, kCtlBorder},
            {M::kIdOk, CtlKind::DefPushButton, "OK", {}, 125, 217, 50, 14},
            {M::kIdCancel, CtlKind::PushButton, "Cancel", {}, 183, 217, 50, 14},
        }};
    return resource;
}

// Selects the first item that begins with `text`, ignoring case; without
// one the field shows the text itself. An empty text selects nothing, so
// it reads back empty.
void LoadList(QComboBox* list, const std::string& text) {
    QString wanted = QString::fromStdString(text);
    // Every string starts with an empty one, so without this test an empty setting would select
    // the first item. Otherwise a prefix is enough: "rel" selects "Release", and the full word is
    // what TakeControls later reads back.
    if (!wanted.isEmpty()) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
                list->setCurrentIndex(i);
                return;
            }
        }
    }
    // The selection is cleared first because changing the index also rewrites the edit field; the
    // other way round the unmatched text would be lost.
    list->setCurrentIndex(-1);
    list->setEditText(wanted);
}

}  // namespace

CMoreSettingsDlg::CMoreSettingsDlg(platform::IMessageBox& messageBox, IPathPicker& pathPicker,
                                   QWidget* parent)
    : QDialog(parent), m_messageBox(messageBox), m_pathPicker(pathPicker) {
    // A caption without a system menu or close box: OK and Cancel end it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// A second call returns early, since applying the template again would double the widgets and
// their connections. The same flag tells UpdateExampleName whether there is a field to write to.
void CMoreSettingsDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = true;
    CDialogTemplate::Apply(*this, Resource());
    // The only control without a label of its own.
    Control<QWidget>(*this, kIdBrowse)->setAccessibleName(QStringLiteral("Browse for the folder"));

    // The flag pointers lead into m_naming, a member of this dialog, so they stay valid as long as
    // the connections do. The clicked signal comes from the user's action and not from setChecked,
    // so loading the boxes does not start the handler.
    auto clicked = [this](int id, int* flag) {
        connect(Control<QCheckBox>(*this, id), &QCheckBox::clicked, this,
                [this, id, flag] { OnSubDirClicked(id, flag); });
    };
    clicked(kIdYearSubDir, &m_naming.m_bYearSubDir);
    clicked(kIdMonthSubDir, &m_naming.m_bMonthSubDir);
    clicked(kIdDaySubDir, &m_naming.m_bDaySubDir);
    connect(Control<QLineEdit>(*this, kIdBaseDirectory), &QLineEdit::textChanged, this,
            [this] { OnChangeBaseDirectory(); });
    connect(Control<QPushButton>(*this, kIdBrowse), &QPushButton::clicked, this,
            [this] { OnBrowseFolder(); });
    // accept is virtual, so this connection reaches the override below with its folder check,
    // although it names the QDialog method.
    connect(Control<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(*this, kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

// Changes the members only. Widgets already on show keep their old texts until the next exec, and
// a TakeControls before then would overwrite what is set here.
void CMoreSettingsDlg::SetTones(const CToneSettings& tones) {
    m_strContrast = tones.strContrast;
    m_strSaturation = tones.strSaturation;
    m_strSharpness = tones.strSharpness;
}

void CMoreSettingsDlg::SetMouseActions(const CMouseActions& actions) {
    m_strMiddleButtonAction = actions.strMiddleButtonAction;
    m_strRightButtonAction = actions.strRightButtonAction;
    m_strMouseWheelAction = actions.strMouseWheelAction;
}

std::string CMoreSettingsDlg::GetNextImageName(const std::string& extension) const {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which takes a single argument.
    return ::GetNextImageName(m_naming, extension);
}

int CMoreSettingsDlg::exec() {
    // The order matters: loading needs the widgets to exist, and because loading silences the
    // handlers, the example name has to be refreshed explicitly afterwards.
    CreateControls();
    LoadControls();
    UpdateExampleName();
    return QDialog::exec();
}

void CMoreSettingsDlg::accept() {
    // The members are taken before the check, so a refused folder is already stored in m_naming
    // when the message appears. The dialog stays open because QDialog::accept is not reached, and
    // the focus goes to the field to correct.
    TakeControls();
    // A folder that cannot take pictures is refused now, not at the next shot.
    const std::string problem = CheckImageFolder(m_naming.m_strBaseDirectory);
    if (!problem.empty()) {
        m_messageBox.Show(problem, "Error", platform::MbIcon::Stop, platform::MbButtons::Ok);
        Control<QLineEdit>(*this, kIdBaseDirectory)->setFocus();
        return;
    }
    QDialog::accept();
}

// Works from the members, not the widgets, so a handler must store its change before calling this.
void CMoreSettingsDlg::UpdateExampleName() {
    if (!m_bControlsMade) return;  // shown when the dialog opens
    Control<QLineEdit>(*this, kIdExampleName)
        ->setText(QString::fromStdString(platform::ToUserPath(GetNextImageName("jpg"))));
}

void CMoreSettingsDlg::LoadControls() {
    // Setting the folder text below emits textChanged. Without this flag OnChangeBaseDirectory
    // would run TakeControls halfway through and overwrite the check box and mouse action members
    // with widget values that have not been loaded yet.
    m_bLoading = true;
    LoadList(Control<QComboBox>(*this, kIdSharpness), m_strSharpness);
    LoadList(Control<QComboBox>(*this, kIdSaturation), m_strSaturation);
    LoadList(Control<QComboBox>(*this, kIdContrast), m_strContrast);
    // The field shows and takes host paths; the member keeps the drive form.
    Control<QLineEdit>(*this, kIdBaseDirectory)
        ->setText(QString::fromStdString(platform::ToUserPath(m_naming.m_strBaseDirectory)));
    Control<QCheckBox>(*this, kIdMonthSubDir)->setChecked(m_naming.m_bMonthSubDir != 0);
    Control<QCheckBox>(*this, kIdDaySubDir)->setChecked(m_naming.m_bDaySubDir != 0);
    Control<QCheckBox>(*this, kIdYearSubDir)->setChecked(m_naming.m_bYearSubDir != 0);
    LoadList(Control<QComboBox>(*this, kIdRightButton), m_strRightButtonAction);
    LoadList(Control<QComboBox>(*this, kIdMiddleButton), m_strMiddleButtonAction);
    LoadList(Control<QComboBox>(*this, kIdMouseWheel), m_strMouseWheelAction);
    m_bLoading = false;
}

// Reads every widget, not just the one that changed, so it may run only when all of them have been
// loaded. The folder is converted back from the host form that LoadControls shows.
void CMoreSettingsDlg::TakeControls() {
    auto text = [this](int id) {
        return Control<QComboBox>(*this, id)->currentText().toStdString();
    };
    auto flag = [this](int id) { return Control<QCheckBox>(*this, id)->isChecked() ? 1 : 0; };
    m_strSharpness = text(kIdSharpness);
    m_strSaturation = text(kIdSaturation);
    m_strContrast = text(kIdContrast);
    m_naming.m_strBaseDirectory =
        platform::FromUserPath(Control<QLineEdit>(*this, kIdBaseDirectory)->text().toStdString());
    m_naming.m_bMonthSubDir = flag(kIdMonthSubDir);
    m_naming.m_bDaySubDir = flag(kIdDaySubDir);
    m_naming.m_bYearSubDir = flag(kIdYearSubDir);
    m_strRightButtonAction = text(kIdRightButton);
    m_strMiddleButtonAction = text(kIdMiddleButton);
    m_strMouseWheelAction = text(kIdMouseWheel);
}

void CMoreSettingsDlg::OnSubDirClicked(int id, int* flag) {
    if (m_bLoading) return;
    *flag = Control<QCheckBox>(*this, id)->isChecked() ? 1 : 0;
    UpdateExampleName();
}

// Runs at each change of the text, typed or set by OnBrowseFolder. As TakeControls reads all
// widgets, a list choice made earlier is stored along with the folder and survives Cancel.
void CMoreSettingsDlg::OnChangeBaseDirectory() {
    if (m_bLoading) return;
    TakeControls();
    UpdateExampleName();
}

void CMoreSettingsDlg::OnBrowseFolder() {
    std::string hostPath;
    if (!m_pathPicker.PickFolder(this, QStringLiteral("Select folder in which to save images"),
                                 &hostPath))
        return;
    // A host folder becomes the path of the drive letter that reaches it; one
    // that no drive reaches has no drive part at all.
    std::string path = platform::FromHostPath(hostPath);
    std::string drive = platform::SplitPath(path).strDrive;
    // The empty test comes first, as a lone backslash would otherwise be looked up as a folder.
    // The backslash added to the drive makes the test look at its root folder. On failure the
    // field and the members keep their former folder.
    if (drive.empty() || !platform::IsDirectory(drive + "\\")) {
        m_messageBox.Show("Invalid drive " + drive, "Error", platform::MbIcon::Stop,
                          platform::MbButtons::Ok);
        return;
    }
    // The new text reaches m_naming through textChanged and OnChangeBaseDirectory, not by an
    // assignment here.
    Control<QLineEdit>(*this, kIdBaseDirectory)
        ->setText(QString::fromStdString(platform::ToUserPath(path)));
    // Choosing the folder already shown emits no textChanged, so the example name is refreshed
    // here for that case too.
    UpdateExampleName();
}
