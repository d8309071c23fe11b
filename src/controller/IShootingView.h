// What a shooting controller shows on its front end beyond the camera link's
// reports: the zoom slider, the Macro box, the focal length, the Tv and Av
// lists and which controls are enabled, the Connect button, and the start
// and abandonment of a shot. A window puts these into its widgets; the
// command line keeps what it needs and ignores the rest.
#pragma once

#include <string>

#include "shooting/UpdateControlStates.h"

class IShootingView {
public:
    virtual ~IShootingView() = default;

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
    // Connected or not: the Connect button's caption.
    virtual void ShowConnected(bool connected) = 0;
    // A shot's settings are about to be sent: the last summary is stale.
    virtual void OnShotStarted() = 0;
    // The link went away in the middle of a shot, so nothing will end it
    // through the link; the controller is idle again.
    virtual void OnShotAbandoned() = 0;
};
