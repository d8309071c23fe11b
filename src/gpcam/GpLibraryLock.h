// libgphoto2 loads its camera and port libraries through libltdl, which
// keeps process-wide state without locks. Every call that loads or unloads
// them (listing abilities or ports, initialising or closing a camera) holds
// this mutex, whichever thread makes it.
#pragma once

#include <mutex>

namespace gpcam {

std::mutex& GpLibraryMutex();

}  // namespace gpcam
