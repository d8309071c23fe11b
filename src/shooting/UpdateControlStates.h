// Which of the Tv and Av lists the exposure mode lets the user set, what they
// show meanwhile, and which controls are enabled.
#pragma once

#include "shooting/CSavedExposure.h"
#include "shooting/CShootingControls.h"

struct CControlEnables {
    bool bTvList = false;
    bool bAvList = false;
    bool bFlashCompList = false;
    bool bAttributesButton = false;
    bool bDeleteButton = false;
};

// Applies the mode rules to controls.nTv and controls.nAv (a list the mode
// sets itself shows Auto; one the user sets shows the remembered value in
// place of Auto) and updates the remembered indexes. hasAttributes: the last
// attribute text is not empty; lastSavedFileExists: the last saved file is
// named and exists.
CControlEnables UpdateControlStates(CShootingControls& controls, CSavedExposure& saved,
                                    bool hasAttributes, bool lastSavedFileExists);
