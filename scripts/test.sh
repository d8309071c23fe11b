#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
# Most tests wait on child processes and the simulated camera's clock, not
# on the processor: at least eight at a time, whatever the number of cores.
jobs=$(nproc)
[ "$jobs" -ge 8 ] || jobs=8
ctest --preset default -j "$jobs"
