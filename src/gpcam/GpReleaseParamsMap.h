// Between the 48-byte settings block and a camera library's configuration
// widgets. The block stays the driver's own record of what was written:
// fields a widget holds follow the camera, fields without a widget keep the
// value last written, so reading the block and sending it back unchanged
// changes nothing on the camera.
#pragma once

#include <gphoto2/gphoto2-widget.h>

#include <string>
#include <vector>

#include "psdkinc/psReleaseParams.h"

namespace gpcam {

// Updates `block` (the settings as last written) from the widgets below
// `root`. A widget whose label is the one the block's value would set
// leaves the block's value (a Superfine block shown as "Fine" stays
// Superfine); a label outside the field's codes leaves it too.
void ReadReleaseParams(CameraWidget* root, psReleaseParams* block);

struct GpApplyResult {
    int nChanged = 0;  // widgets given a new value
    // Settings that differ from `current` and that no widget could take, by
    // the names the user reads, plus notes on substitutions.
    std::vector<std::string> notApplied;
};

// Sets the widget of every field whose value in `wanted` differs from
// `current` (the block as the camera holds it now).
GpApplyResult ApplyReleaseParams(CameraWidget* root, const psReleaseParams& wanted,
                                 const psReleaseParams& current);

}  // namespace gpcam
