// What the main window has for a desktop beyond its dialog template: the
// keyboard shortcuts, names for the controls that have no label, the Shots
// window (system menu and Ctrl+B) and the picture viewer (a double-click on
// the picture).
#pragma once

#include <QObject>
#include <memory>

class CMainDlg;
class CPictureViewer;
class CShotsDlg;
class QAction;

class CMainWindowExtras : public QObject {
public:
    // Key sequences, as the help file and the README list them.
    static constexpr const char* kReleaseKey = "Ctrl+R";
    static constexpr const char* kPreviewKey = "Ctrl+P";
    static constexpr const char* kHistogramKey = "Ctrl+H";
    static constexpr const char* kAttributesKey = "Ctrl+I";
    static constexpr const char* kShotsKey = "Ctrl+B";
    // The system menu's entry for the Shots window.
    static constexpr int kIdShots = 1087;

    explicit CMainWindowExtras(CMainDlg& mainDlg);
    ~CMainWindowExtras() override;

    void ShowShots();
    void ShowViewer();
    // A shot was saved: the Shots window lists it.
    void OnPictureSaved();

    CShotsDlg& Shots();
    CPictureViewer* Viewer() const { return m_pViewer.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddShortcuts();
    void NameUnlabelledControls();
    void AddShotsToSystemMenu();

    CMainDlg& m_mainDlg;
    std::unique_ptr<CShotsDlg> m_pShots;
    std::unique_ptr<CPictureViewer> m_pViewer;
};
