// Where a time-lapse sequence's record goes: beside its pictures, in the
// folder of the next picture (made when missing).
#pragma once

#include <string>

#include "storage/CNamingSettings.h"

// The host path of that folder; "" when it cannot be made.
std::string SequenceRecordFolder(const CNamingSettings& naming);
