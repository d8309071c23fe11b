// The zoom slider's computations, apart from the camera I/O. The caller runs:
//   word = GetZoomPosition();
//   plan = PlanZoom(model, word, slider position, slider maximum);
//   SetZoomPosition(plan.nWord);
//   focal text = plan.strFocal, or, when plan.bFocalFromBlock,
//       GetReleaseParams(block) and FocalText(block);
//   ApplyApertureLimit(plan.nWidestAv, controls, saved);
#pragma once

#include <cstdint>
#include <string>

#include "psdkinc/psReleaseParams.h"
#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"

struct CZoomPlan {
    uint32_t nWord = 0;            // the zoom position word to send
    std::string strFocal;          // focal length text, when known from the step
    bool bFocalFromBlock = false;  // read the focal length from the release parameters
    int nWidestAv = 0;             // widest Av index allowed here; 0: no limit
};

// G1 and G2 (slider 0..10): zoom positions 0, 4 .. 40 and fixed focal texts.
// Other models: the slider's share of the camera's largest zoom position.
CZoomPlan PlanZoom(int model, uint32_t wordRead, int sliderPos, int sliderMax);

// Focal length in mm from offsets 40 and 46 of the block, "%0.1f" with a
// point whatever the numeric locale; "" when the denominator is 0.
std::string FocalText(const psReleaseParams& block);

// Raises the Av list to widestAv when it shows a wider aperture, or the
// remembered Av while the list shows Auto or nothing. A widestAv of 0 (no
// limit at this model's zoom) changes nothing.
void ApplyApertureLimit(int widestAv, CShootingControls& controls, CSavedExposure& saved);
