// The command line's options for real cameras over libgphoto2, named as
// gphoto2 names them: --port usb:BUS,DEV picks one of several cameras,
// --keep leaves each shot on the camera's card, --debug-logfile FILE writes
// libgphoto2's own log lines with the program's. While a command runs, the
// backend's notices ("Not applied to this camera: ...") are printed.
#pragma once

#include <string>

#include "cli/CCliCommand.h"
#include "cli/CCliShootingView.h"

struct CCliRealCameraOptions {
    std::string strPort;
    bool bKeep = false;
    std::string strDebugLog;
};

void DeclareRealCameraOptions(CLI::App& command, CCliRealCameraOptions& options);

// False, with the error on stderr, for a port gphoto2 would not take, or a
// port with the simulated backend. A port without --backend means the
// libgphoto2 backend: the user named a real camera.
bool CheckRealCameraOptions(const CCliRealCameraOptions& options, std::string& backend,
                            CCliStreams& streams);

// Applies the options for the rest of the run, over the program's stored
// camera settings (its port, keeping shots on the card, its debug log), and
// shows the backend's notices on the terminal; undone when it goes. `trace` keeps the program's
// trace lines on stderr as well as in the debug log.
class CCliRealCamera {
public:
    CCliRealCamera(const CCliRealCameraOptions& options, bool trace, CCliShootingView& terminal);
    ~CCliRealCamera();
    CCliRealCamera(const CCliRealCamera&) = delete;
    CCliRealCamera& operator=(const CCliRealCamera&) = delete;

    // False when the debug log could not be opened (the error is printed).
    bool Ready() const { return m_bReady; }
    // The real camera's port in force: the command line's, else the stored one.
    const std::string& Port() const { return m_strPort; }

private:
    bool m_bReady = true;
    std::string m_strPort;
};
