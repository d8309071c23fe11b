// A camera-link owner that records every report, with a queued window handle
// the test pumps and a message box that records and answers.
#pragma once

#include <cstddef>

#include "camera/ICameraLinkOwner.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "support/CRecordingMessageBox.h"
#include "support/CRecordingReports.h"

class CRecordingOwner : public CRecordingReports<ICameraLinkOwner> {
public:
    void ShowTransferFailure(const std::string& text) override {
        messageBox.Show(text, "Exception Error", platform::MbIcon::Stop, platform::MbButtons::Ok);
    }
    psWindowHandle* WindowHandle() override { return &window; }

    // Pumps posted camera work until `count` shots have finished.
    bool PumpUntilFinished(size_t count = 1);

    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
};
