// The controller's view in tests: records everything the controller shows,
// the camera link's reports it passes on included.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controller/IShootingView.h"
#include "support/CRecordingReports.h"

class CRecordingView : public CRecordingReports<IShootingView> {
public:
    void ShowSliderRange(int maximum) override { sliderRanges.push_back(maximum); }
    void ShowSliderPosition(int position) override { sliderPosition = position; }
    void ShowMacro(bool visible) override { macroShown = visible; }
    void ShowFocalLength(const std::string& text) override { focal = text; }
    void ShowExposure(int tv, int av) override;
    void ShowEnables(const CControlEnables& shown) override;
    void ShowConnected(const psSetupApi* link) override {
        connectedShown.push_back(link != nullptr);
        linkShown = link;
    }
    void OnShotStarted() override { ++nShotsStarted; }
    void OnShotAbandoned() override { ++nShotsAbandoned; }

    std::vector<int> sliderRanges;
    std::optional<int> sliderPosition;
    std::optional<bool> macroShown;  // empty while the box was left alone
    std::string focal;
    int tv = kNoSelection;
    int av = kNoSelection;
    int nExposureShown = 0;
    CControlEnables enables;
    int nEnablesShown = 0;
    std::vector<bool> connectedShown;
    const psSetupApi* linkShown = nullptr;  // the last link shown
    int nShotsStarted = 0;
    int nShotsAbandoned = 0;
};
