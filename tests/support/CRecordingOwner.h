// A camera-link owner that records every call, with a queued window handle
// the test pumps and a message box that records and answers.
#pragma once

#include <string>
#include <vector>

#include "camera/ICameraLinkOwner.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "support/CRecordingMessageBox.h"

struct CFinishedShot {
    std::string strAttributes;
    std::string strSummary;
    std::string strError;
};

class CRecordingOwner : public ICameraLinkOwner {
public:
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ReportError(const std::string& text) override { errors.push_back(text); }
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override {
        finished.push_back({attributes, summary, error});
    }
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override;
    void SetLastSavedFile(const std::string& path) override { lastSavedFiles.push_back(path); }
    void SetTransferProgress(int percent) override { progress.push_back(percent); }
    platform::IMessageBox& MessageBox() override { return messageBox; }
    psWindowHandle* WindowHandle() override { return &window; }

    // Pumps posted camera work until `count` shots have finished.
    bool PumpUntilFinished(size_t count = 1);
    std::string LastStatus() const { return statusTexts.empty() ? "" : statusTexts.back(); }

    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
    std::vector<std::string> statusTexts;
    std::vector<std::string> errors;
    std::vector<CFinishedShot> finished;
    std::vector<std::string> lastSavedFiles;
    std::vector<int> progress;
    int nPictures = 0;
    std::unique_ptr<CDisplayImage> lastPicture;
    CHistogram lastHistogram;
};
