// The one mapping between the settings store's record and a shooting
// controller's own records (controls, remembered Tv and Av, tones, naming,
// mouse actions), used by every front end.
#pragma once

#include "controller/CShootingController.h"
#include "settings/CSettingsStore.h"
#include "settings/CStoredSettings.h"

// The record of the controller's values as they stand.
CStoredSettings StoredSettingsOf(const CShootingController& controller);

// Where the stored settings file pictures, for what saves pictures without a
// shot (the pictures of a camera's card).
CNamingSettings NamingOf(const CStoredSettings& settings);
// The record into the controller. The zoom position is held within the
// slider's range; the Tv and Av lists are not stored and keep their state.
void ApplyStoredSettings(const CStoredSettings& settings, CShootingController& controller);

// Reads an open store over the controller's values: a value not stored (or
// too large to read) keeps the controller's.
void LoadStoredSettings(const CSettingsStore& store, CShootingController& controller);
// Writes every value of the controller to an open store.
void SaveStoredSettings(const CShootingController& controller, const CSettingsStore& store);
