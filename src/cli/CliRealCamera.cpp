/*
 * Puts the real-camera options into force for one run of a command. CheckRealCameraOptions comes
 * first, since it can rewrite the backend name. A CCliRealCamera then merges the options with the
 * stored camera settings, the command line winning for the port and the log, and hands the result
 * to the backend. Its destructor takes back the notice handler, the debug log and the port.
 */
#include "cli/CliRealCamera.h"

#include <strings.h>

#include <cstdio>

#include "backend/CCameraSettings.h"
#include "backend/RealCameraModule.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

void DeclareRealCameraOptions(CLI::App& command, CCliRealCameraOptions& options) {
    command.add_option("--port", options.strPort,
                       "The real camera on this USB port, as gphoto2 spells it: usb:BUS,DEV "
                       "(e.g. usb:001,004); implies --backend gphoto2");
    command.add_flag("--keep", options.bKeep,
                     "Keep each shot on the camera's card (real cameras; by default a shot is "
                     "deleted from the card once it is saved)");
    command.add_option("--debug-logfile", options.strDebugLog,
                       "Write libgphoto2's debug log, with ShotLinker's trace lines, to FILE "
                       "(appended)");
}

bool CheckRealCameraOptions(const CCliRealCameraOptions& options, std::string& backend,
                            CCliStreams& streams) {
    // Without --port the backend name stays as given, so a port that is only stored never forces a
    // backend.
    if (options.strPort.empty()) return true;
    // The prefix is compared with its case: "usb:001,004" passes, "USB:001,004" is refused.
    if (options.strPort.compare(0, 4, "usb:") != 0) {
        streams.err << kCliProgram << ": unknown --port value '" << options.strPort
                    << "'; a camera's port is usb:BUS,DEV, as gphoto2 --auto-detect lists it\n";
        return false;
    }
    if (strcasecmp(backend.c_str(), "simulated") == 0) {
        streams.err << kCliProgram << ": --port names a real camera; it cannot go with "
                    << "--backend simulated\n";
        return false;
    }
    backend = "gphoto2";
    return true;
}

CCliRealCamera::CCliRealCamera(const CCliRealCameraOptions& options, bool trace,
                               CCliShootingView& terminal) {
    // What the program's camera settings hold, unless the command line says
    // otherwise.
    const CCameraSettings stored = LoadCameraSettings();
    m_strPort = options.strPort.empty() ? stored.strPort : options.strPort;
    SetRealCameraPort(m_strPort);
    SetRealCameraKeepOnCard(options.bKeep || stored.bKeepOnCard);
    // The handler keeps a reference to the terminal, which must therefore outlive this object.
    SetRealCameraNoticeHandler(
        [&terminal](const std::string& text) { terminal.SetStatusText(text); });
    std::string log = options.strDebugLog;
    if (log.empty() && !stored.strDebugLog.empty()) {
        log = platform::ToHostPath(stored.strDebugLog);
        if (log.empty()) log = stored.strDebugLog;  // refused below, by its name
    }
    if (log.empty()) return;
    std::string error;
    if (!StartRealCameraDebugLog(log, &error)) {
        terminal.ReportError(error);
        m_bReady = false;
        return;
    }
    // Reached only with an open log; a run without one leaves the debug sink as it was. This sink
    // serves both the log and stderr, so `trace` is copied into it.
    platform::SetDebugSink([trace](const char* text) {
        WriteRealCameraDebugLog(text);
        if (trace) std::fputs(text, stderr);
    });
}

CCliRealCamera::~CCliRealCamera() {
    SetRealCameraNoticeHandler({});
    StopRealCameraDebugLog();
    SetRealCameraPort({});
}
