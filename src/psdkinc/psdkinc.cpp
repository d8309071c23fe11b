// Compiles every boundary header once, so that their static_asserts are
// checked even by a build that uses none of them.
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psRecords.h"
#include "psdkinc/psReleaseParams.h"
#include "psdkinc/psSetup.h"
#include "psdkinc/pslBASE_API.h"
#include "psdkinc/pslStream.h"
