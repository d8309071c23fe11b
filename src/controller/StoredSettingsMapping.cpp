#include "controller/StoredSettingsMapping.h"

#include <algorithm>

CStoredSettings StoredSettingsOf(const CShootingController& controller) {
    const CShootingControls& controls = controller.Controls();
    const CNamingSettings& naming = controller.Naming();
    CStoredSettings settings;
    settings.nShutterSpeed = controller.Saved().nSavedTv;
    settings.nAperture = controller.Saved().nSavedAv;
    settings.nZoom = controls.nSliderPos;
    settings.nIso = controls.nIso;
    settings.nExposureMode = controls.nMode;
    settings.nQuality = controls.nSizeQuality;
    settings.nWhiteBalance = controls.nWhiteBalance;
    settings.nExposureCompensation = controls.nExposureComp;
    settings.nFlash = controls.bFlash ? 1 : 0;
    settings.nFlashCompensation = controls.nFlashComp;
    settings.nMacro = controls.bMacro ? 1 : 0;
    settings.strMiddleButtonAction = controller.MouseActions().strMiddleButtonAction;
    settings.strRightButtonAction = controller.MouseActions().strRightButtonAction;
    settings.strMouseWheelAction = controller.MouseActions().strMouseWheelAction;
    settings.strContrast = controller.Tones().strContrast;
    settings.strSharpness = controller.Tones().strSharpness;
    settings.strSaturation = controller.Tones().strSaturation;
    settings.nYearSubDir = naming.m_bYearSubDir;
    settings.nMonthSubDir = naming.m_bMonthSubDir;
    settings.nDaySubDir = naming.m_bDaySubDir;
    settings.strBaseDirectory = naming.m_strBaseDirectory;
    return settings;
}

void ApplyStoredSettings(const CStoredSettings& settings, CShootingController& controller) {
    CShootingControls& controls = controller.Controls();
    controller.Saved() = CSavedExposure{settings.nShutterSpeed, settings.nAperture};
    controls.nSliderPos = std::clamp(settings.nZoom, 0, controls.nSliderMax);
    controls.nIso = settings.nIso;
    controls.nMode = settings.nExposureMode;
    controls.nSizeQuality = settings.nQuality;
    controls.nWhiteBalance = settings.nWhiteBalance;
    controls.nExposureComp = settings.nExposureCompensation;
    controls.bFlash = settings.nFlash != 0;
    controls.nFlashComp = settings.nFlashCompensation;
    controls.bMacro = settings.nMacro != 0;
    controller.MouseActions() =
        CMouseActions{settings.strMiddleButtonAction, settings.strRightButtonAction,
                      settings.strMouseWheelAction};
    controller.Tones() =
        CToneSettings{settings.strContrast, settings.strSaturation, settings.strSharpness};
    controller.Naming() = CNamingSettings{settings.strBaseDirectory, settings.nYearSubDir,
                                          settings.nMonthSubDir, settings.nDaySubDir};
}

void LoadStoredSettings(const CSettingsStore& store, CShootingController& controller) {
    CStoredSettings settings = StoredSettingsOf(controller);
    store.Read(settings);
    ApplyStoredSettings(settings, controller);
}

void SaveStoredSettings(const CShootingController& controller, const CSettingsStore& store) {
    store.Write(StoredSettingsOf(controller));
}
