// Records what a camera link reports about a shot (status texts, errors,
// pictures, progress, files saved, the end of the shot) for any receiver of
// those reports: the link's owner in the camera tests, the controller's view
// in the controller tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/CDisplayImage.h"
#include "imaging/CHistogram.h"

struct CFinishedShot {
    std::string strAttributes;
    std::string strSummary;
    std::string strError;
};

template <class Receiver>
class CRecordingReports : public Receiver {
public:
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ReportError(const std::string& text) override { errors.push_back(text); }
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override {
        finished.push_back({attributes, summary, error});
    }
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override {
        ++nShows;
        if (picture) ++nPictures;
        lastPicture = std::move(picture);
        lastHistogram = histogram;
    }
    void SetLastSavedFile(const std::string& path) override { lastSavedFiles.push_back(path); }
    void SetTransferProgress(int percent) override { progress.push_back(percent); }

    std::string LastStatus() const { return statusTexts.empty() ? "" : statusTexts.back(); }

    std::vector<std::string> statusTexts;
    std::vector<std::string> errors;
    std::vector<CFinishedShot> finished;
    std::vector<std::string> lastSavedFiles;
    std::vector<int> progress;
    int nPictures = 0;  // pictures shown
    int nShows = 0;     // ShowPicture calls, with a picture or without
    std::unique_ptr<CDisplayImage> lastPicture;
    CHistogram lastHistogram;
};
