// Opens the web module (web.so, beside the libgphoto2 backend's module)
// once and keeps it open.
#pragma once

#include <string>

#include "web/WebModule.h"

std::string WebModulePath();
// Null, with `error` saying why, when the module cannot be opened or is
// not this program's version.
const WebModuleApi* OpenWebModule(std::string* error);
