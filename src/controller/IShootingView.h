// Everything a shooting controller shows on its front end: the status line,
// errors, the picture and its histogram, the transfer's progress, the file
// saved, the start, end and abandonment of a shot, the zoom slider, the
// Macro box, the focal length, the Tv and Av lists and which controls are
// enabled, and the link to the camera (the Connect button). A window puts
// these into its widgets; the command line prints what a terminal can show
// and keeps what it needs.
// Every call arrives on the front end's own thread.
#pragma once

#include <memory>
#include <string>

#include "imaging/CDisplayImage.h"
#include "imaging/CHistogram.h"
#include "psdkinc/psSetup.h"
#include "shooting/UpdateControlStates.h"

class IShootingView {
public:
    virtual ~IShootingView() = default;

    // One-line status.
    virtual void SetStatusText(const std::string& text) = 0;
    // An error for the user: a box captioned "ERROR", or, while a time-lapse
    // sequence runs, the sequence's own abandonment.
    virtual void ReportError(const std::string& text) = 0;
    // A decoded picture (null when it could not be decoded) and its histogram.
    virtual void ShowPicture(std::unique_ptr<CDisplayImage> picture,
                             const CHistogram& histogram) = 0;
    // 0..100 while a picture arrives; -1 after a failed copy.
    virtual void SetTransferProgress(int percent) = 0;
    // The picture just saved ("" when the shot saved nothing); the
    // controller keeps it as the last saved file.
    virtual void SetLastSavedFile(const std::string& path) = 0;

    // A shot's settings are about to be sent: the last summary is stale.
    virtual void OnShotStarted() = 0;
    // The shot in progress ended; the controller is idle again and has kept
    // the attributes ("Unknown" after an error).
    virtual void OnShotFinished(const std::string& attributes, const std::string& summary,
                                const std::string& error) = 0;
    // The link went away in the middle of a shot, so nothing will end it
    // through the link; the controller is idle again.
    virtual void OnShotAbandoned() = 0;

    // The slider now runs from 0 to `maximum`; its position has been held
    // within the new range.
    virtual void ShowSliderRange(int maximum) = 0;
    // The controller moved the slider (a mouse-wheel step).
    virtual void ShowSliderPosition(int position) = 0;
    // G1 and G2 have a Macro setting, the Pro90 IS has none; other models
    // leave the box as it is.
    virtual void ShowMacro(bool visible) = 0;
    virtual void ShowFocalLength(const std::string& text) = 0;
    // The Tv and Av list selections after a rule may have changed them.
    virtual void ShowExposure(int tv, int av) = 0;
    virtual void ShowEnables(const CControlEnables& enables) = 0;
    // The link came or went: the setup library it was opened through, null
    // while there is none. The Connect button's caption follows it, and a
    // window's title says so while the link is to the simulated camera.
    virtual void ShowConnected(const psSetupApi* link) = 0;
};
