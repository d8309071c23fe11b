// libjpeg's headers, in the order they need: jpeglib.h uses size_t and FILE
// without declaring them, and jerror.h's macros use jpeglib.h's types.
#pragma once

#include <cstddef>
#include <cstdio>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
