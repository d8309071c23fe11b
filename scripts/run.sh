#!/usr/bin/env bash
# Sets up a fresh machine, builds the two programs (the window and
# shotlinker-cli; the tests are built by scripts/test.sh), and starts
# ShotLinker with the simulated camera (the default when no real camera is
# attached).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target shotlinker shotlinker-cli
exec ./build/default/bin/shotlinker "$@"
