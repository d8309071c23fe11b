// The More Settings dialog. As an object it lives as long as the main window
// and holds the settings the main window does not show: the mouse actions,
// sharpness, contrast and saturation, and where pictures are filed. As a
// dialog it lets the user change them and shows the name the next picture
// would get.
#pragma once

#include <QDialog>
#include <string>

#include "controller/CMouseActions.h"
#include "platform/MessageBox.h"
#include "shooting/CToneSettings.h"
#include "storage/CNamingSettings.h"

class IPathPicker;

class CMoreSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdSharpness = 1030;
    static constexpr int kIdContrast = 1031;
    static constexpr int kIdSaturation = 1032;
    static constexpr int kIdBaseDirectory = 1033;
    static constexpr int kIdBrowse = 1034;
    static constexpr int kIdExampleName = 1035;
    static constexpr int kIdYearSubDir = 1036;
    static constexpr int kIdMonthSubDir = 1037;
    static constexpr int kIdDaySubDir = 1038;
    static constexpr int kIdMiddleButton = 1079;
    static constexpr int kIdRightButton = 1080;
    static constexpr int kIdMouseWheel = 1081;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    CMoreSettingsDlg(platform::IMessageBox& messageBox, IPathPicker& pathPicker, QWidget* parent);

    // Texts are taken as they stand in the lists' fields; every use compares
    // them exactly ("Low", "High", "Release", "Preview", "Zoom").
    std::string m_strSharpness;
    std::string m_strSaturation;
    std::string m_strContrast;
    CNamingSettings m_naming;  // base folder and the year, month and day flags
    std::string m_strRightButtonAction;
    std::string m_strMiddleButtonAction;
    std::string m_strMouseWheelAction;

    // The full path the next picture would get with this extension (an
    // empty one gives the stem the camera link completes).
    std::string GetNextImageName(const std::string& extension) const;
    CToneSettings Tones() const { return {m_strContrast, m_strSaturation, m_strSharpness}; }
    void SetTones(const CToneSettings& tones);
    CMouseActions MouseActions() const {
        return {m_strMiddleButtonAction, m_strRightButtonAction, m_strMouseWheelAction};
    }
    void SetMouseActions(const CMouseActions& actions);

    // Makes the controls (once); the members need none, so a main window
    // that never opens the dialog never makes them.
    void CreateControls();
    // Makes the controls, shows the members and a fresh example name in
    // them, then runs modally.
    int exec() override;
    // OK: takes every control into its member. Cancel keeps what the
    // dialog took before (see OnChangeBaseDirectory and the check boxes).
    void accept() override;

    void UpdateExampleName();

private:
    void LoadControls();  // members into controls, starting no handler
    void TakeControls();  // controls into members

    void OnSubDirClicked(int id, int* flag);
    void OnChangeBaseDirectory();
    void OnBrowseFolder();

    platform::IMessageBox& m_messageBox;
    IPathPicker& m_pathPicker;
    bool m_bLoading = false;
    bool m_bControlsMade = false;
};
