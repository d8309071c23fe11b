# Cross-builds for 64-bit ARM (single-board computers) with Debian's
# crossbuild-essential-arm64 and the arm64 builds of the libraries
# (multiarch: PACKAGE:arm64); the tests run under qemu-user
# (qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs run with the multiarch loader and C library (libc6:arm64,
# which the arm64 libraries come with), never with the cross toolchain's
# loader (-L /usr/aarch64-linux-gnu): that loader of another build than
# the multiarch libc.so.6 it would load hangs every program at its first
# thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# pkg-config reads the arm64 libraries' files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
