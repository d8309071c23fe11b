// The application object: selects the simulated camera as the backend,
// runs the main window modally for the whole run, and ends the program
// when it closes.
#pragma once

#include <QApplication>

class CMainApp : public QApplication {
    Q_OBJECT
public:
    CMainApp(int& argc, char** argv);

    // Runs the main window; returns false when it has closed, so the program
    // ends without a message loop of its own.
    bool InitInstance();

    // A start-up check closes the main window as soon as it is up, after
    // printing its status line: scripts see whether the camera connects,
    // and how long starting takes.
    void SetStartupCheck(bool check) { m_bStartupCheck = check; }
    // The program's exit status: 0, or 1 when a start-up check found no
    // camera connected.
    int ExitCode() const { return m_nExitCode; }

private:
    bool m_bStartupCheck = false;
    int m_nExitCode = 0;
};
