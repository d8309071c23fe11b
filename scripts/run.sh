#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts ShotLinker with the simulated
# camera (the default when no real camera is attached).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
exec ./build/default/bin/shotlinker "$@"
