// Fills the release parameters read from the camera with the shooting
// controls before a shot. Every field the controls do not set, and every
// field whose list has no selection, goes back as the camera gave it.
#pragma once

#include "psdkinc/psReleaseParams.h"
#include "shooting/CShootingControls.h"
#include "shooting/CToneSettings.h"

// A preview shot is always small, fine JPEG whatever the Size/Quality list
// shows.
void FillReleaseParams(psReleaseParams& block, const CShootingControls& controls,
                       const CToneSettings& tones, bool preview);
