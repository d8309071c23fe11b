# libjpeg for the whole build. Normally Debian's library. In the fuzz preset,
# when SHOTLINKER_FUZZ_LIBJPEG_SOURCE names an unpacked libjpeg-turbo source
# tree (scripts/fuzz.sh fetches Debian's source package into the build tree),
# that tree is built as a static library with the fuzzers' instrumentation,
# so coverage and the sanitizers reach inside the decoder; JPEG::JPEG is then
# that library.
set(SHOTLINKER_FUZZ_LIBJPEG_SOURCE "" CACHE PATH
    "libjpeg-turbo source tree to build instrumented for the fuzzers (fuzz preset only)")

if(NOT (SHOTLINKER_BUILD_FUZZERS AND SHOTLINKER_FUZZ_LIBJPEG_SOURCE))
  find_package(JPEG REQUIRED)
  return()
endif()

if(NOT EXISTS ${SHOTLINKER_FUZZ_LIBJPEG_SOURCE}/jpeglib.h)
  message(FATAL_ERROR "no libjpeg-turbo source in ${SHOTLINKER_FUZZ_LIBJPEG_SOURCE}")
endif()
include(ExternalProject)
set(libjpeg_prefix ${CMAKE_BINARY_DIR}/libjpeg-instrumented)
# No SIMD: the assembly would be neither instrumented nor checked.
ExternalProject_Add(libjpeg_instrumented
  SOURCE_DIR ${SHOTLINKER_FUZZ_LIBJPEG_SOURCE}
  BINARY_DIR ${libjpeg_prefix}/build
  INSTALL_DIR ${libjpeg_prefix}
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=<INSTALL_DIR>/lib
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_SIMD=OFF
    -DWITH_TURBOJPEG=OFF
  BUILD_BYPRODUCTS ${libjpeg_prefix}/lib/libjpeg.a)
file(MAKE_DIRECTORY ${libjpeg_prefix}/include)
add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION ${libjpeg_prefix}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${libjpeg_prefix}/include)
add_dependencies(JPEG::JPEG libjpeg_instrumented)
set(JPEG_FOUND TRUE)
message(STATUS "libjpeg: instrumented libjpeg-turbo from ${SHOTLINKER_FUZZ_LIBJPEG_SOURCE}")
