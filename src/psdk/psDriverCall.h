// The one place through which the SDK calls a driver operation: a missing
// driver or table entry answers NOT_SUPPORTED instead of crashing.
#pragma once

#include <utility>

#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psSetup.h"

template <typename Op, typename... Args>
psResult psCallDriver(pslBASE_API* driver, Op pslDriverOps::*op, Args&&... args) {
    if (driver == nullptr || driver->pOps == nullptr || driver->pOps->*op == nullptr)
        return psErr::Hlsdk(psErr::NOT_SUPPORTED);
    return (driver->pOps->*op)(driver, std::forward<Args>(args)...);
}

// The same for the setup library's functions.
template <typename Fn, typename... Args>
psResult psCallSetup(const psSetupApi* setup, Fn psSetupApi::*fn, Args&&... args) {
    if (setup == nullptr || setup->*fn == nullptr) return psErr::Hlsdk(psErr::MISSING_SUBCOMPONENT);
    return (setup->*fn)(std::forward<Args>(args)...);
}
