// What the camera link reports to its owner, the shooting controller, which
// shows it on its front end. Every call arrives on the owner window's thread.
#pragma once

#include <memory>
#include <string>

#include "imaging/CDisplayImage.h"
#include "imaging/CHistogram.h"
#include "psdk/psIProgressReceiver.h"
#include "psdkinc/psTypes.h"

class ICameraLinkOwner : public psIProgressReceiver {
public:
    virtual ~ICameraLinkOwner() = default;

    // One-line status.
    virtual void SetStatusText(const std::string& text) = 0;
    // An error for the user: a box captioned "ERROR", or, while a time-lapse
    // sequence runs, the sequence's own abandonment.
    virtual void ReportError(const std::string& text) = 0;
    // Ends the shot in progress.
    virtual void OnShotFinished(const std::string& attributes, const std::string& summary,
                                const std::string& error) = 0;
    // A decoded picture (null when it could not be decoded) and its histogram.
    virtual void ShowPicture(std::unique_ptr<CDisplayImage> picture,
                             const CHistogram& histogram) = 0;
    virtual void SetLastSavedFile(const std::string& path) = 0;
    // Moves the transfer progress display (psIProgressReceiver).
    void SetTransferProgress(int percent) override = 0;

    // A picture that failed on its way, captioned "Exception Error": a box,
    // or, while a time-lapse sequence runs and nobody is there to close one,
    // the status line. The shot then ends with the error either way.
    virtual void ShowTransferFailure(const std::string& text) = 0;
    // The window handle given to the driver: events arrive through it.
    virtual psWindowHandle* WindowHandle() = 0;
};
