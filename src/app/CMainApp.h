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
};
