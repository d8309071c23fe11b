// The limits between fast shutter speeds and wide apertures of each camera
// model: the fastest speeds need a small aperture.
#pragma once

#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"

// After the user chose a new Tv: a speed too fast for the aperture narrows
// the aperture (the Av list, or the remembered Av while the list shows Auto).
// Run UpdateControlStates afterwards.
void LimitAfterTvChange(int model, CShootingControls& controls, CSavedExposure& saved);

// After the user chose a new Av: an aperture too wide for the speed slows the
// speed (the Tv list, or the remembered Tv while the list shows Auto). Run the
// zoom update and then UpdateControlStates afterwards.
void LimitAfterAvChange(int model, CShootingControls& controls, CSavedExposure& saved);

// While no camera is connected the front ends pass the model connected last
// (psModelIndex::kOther before the first connection), so the lists keep the
// limits of that camera. With shootingModel::kNotConnected both do nothing.
