/*
 * Moves values between the settings store's record and a shooting controller. ForEachValue pairs
 * the fields of the two sides, and the callback passed to it decides the direction, so loading and
 * saving cannot disagree about which field is which. Both directions work on copies gathered in
 * CRecords; ApplyStoredSettings then assigns the changed copies back to the controller.
 */
#include "controller/StoredSettingsMapping.h"

#include <algorithm>

namespace {

// The controller's records that the stored record is made of.
struct CRecords {
    CShootingControls controls;
    CSavedExposure saved;
    CToneSettings tones;
    CNamingSettings naming;
    CMouseActions mouse;
};

// Calls `pair(stored value, record value)` for each of the 21 stored values:
// the one list of which value of the store is which value of the controller.
template <class Pair>
void ForEachValue(CStoredSettings& s, CRecords& r, Pair&& pair) {
    pair(s.nShutterSpeed, r.saved.nSavedTv);
    pair(s.nAperture, r.saved.nSavedAv);
    pair(s.nZoom, r.controls.nSliderPos);
    pair(s.nIso, r.controls.nIso);
    pair(s.nExposureMode, r.controls.nMode);
    pair(s.nQuality, r.controls.nSizeQuality);
    pair(s.nWhiteBalance, r.controls.nWhiteBalance);
    pair(s.nExposureCompensation, r.controls.nExposureComp);
    pair(s.nFlash, r.controls.bFlash);  // flags are stored as 0 or 1
    pair(s.nFlashCompensation, r.controls.nFlashComp);
    pair(s.nMacro, r.controls.bMacro);
    pair(s.strMiddleButtonAction, r.mouse.strMiddleButtonAction);
    pair(s.strRightButtonAction, r.mouse.strRightButtonAction);
    pair(s.strMouseWheelAction, r.mouse.strMouseWheelAction);
    pair(s.strContrast, r.tones.strContrast);
    pair(s.strSharpness, r.tones.strSharpness);
    pair(s.strSaturation, r.tones.strSaturation);
    pair(s.nYearSubDir, r.naming.m_bYearSubDir);
    pair(s.nMonthSubDir, r.naming.m_bMonthSubDir);
    pair(s.nDaySubDir, r.naming.m_bDaySubDir);
    pair(s.strBaseDirectory, r.naming.m_strBaseDirectory);
}

// `to` takes `from`'s value in its own type (a flag: 0 or 1, and back).
template <class To, class From>
void Assign(To& to, const From& from) {
    to = static_cast<To>(from);
}

CRecords RecordsOf(const CShootingController& controller) {
    return {controller.Controls(), controller.Saved(), controller.Tones(), controller.Naming(),
            controller.MouseActions()};
}

}  // namespace

CNamingSettings NamingOf(const CStoredSettings& settings) {
    // ForEachValue takes both sides by non-const reference, since either may be the target, so a
    // const record is copied first.
    CStoredSettings stored = settings;
    // No controller is involved: naming fields that the store does not hold keep their defaults.
    CRecords records;
    ForEachValue(stored, records, [](auto& value, auto& record) { Assign(record, value); });
    return records.naming;
}

CStoredSettings StoredSettingsOf(const CShootingController& controller) {
    CRecords records = RecordsOf(controller);
    CStoredSettings settings;
    ForEachValue(settings, records, [](auto& stored, auto& record) { Assign(stored, record); });
    return settings;
}

void ApplyStoredSettings(const CStoredSettings& settings, CShootingController& controller) {
    // Starting from the controller's own records keeps what the store does not hold, such as
    // nSliderMax, through the assignments below.
    CRecords records = RecordsOf(controller);
    CStoredSettings stored = settings;
    ForEachValue(stored, records, [](auto& value, auto& record) { Assign(record, value); });
    CShootingControls& controls = records.controls;
    // A position saved with a longer slider is cut to this one: 128 with an nSliderMax of 10
    // becomes 10. std::clamp needs nSliderMax to be at least 0.
    controls.nSliderPos = std::clamp(controls.nSliderPos, 0, controls.nSliderMax);
    controller.Controls() = controls;
    controller.Saved() = records.saved;
    controller.Tones() = records.tones;
    controller.Naming() = records.naming;
    controller.MouseActions() = records.mouse;
}

void LoadStoredSettings(const CSettingsStore& store, CShootingController& controller) {
    // The controller's values go in first so that those Read leaves alone come back unchanged,
    // apart from the zoom, which is clamped either way.
    CStoredSettings settings = StoredSettingsOf(controller);
    store.Read(settings);
    ApplyStoredSettings(settings, controller);
}

void SaveStoredSettings(const CShootingController& controller, const CSettingsStore& store) {
    store.Write(StoredSettingsOf(controller));
}
