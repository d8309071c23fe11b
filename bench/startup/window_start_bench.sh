#!/usr/bin/env bash
# Start of the window to "Connected to camera" against its floor, whole
# processes, measured alternately in the same run. The window runs on Qt's
# offscreen platform with --startup-check: it starts as usual, connects,
# prints its status line once it is up, and quits.
#
#   simulated  no camera on USB: the window connects to the simulated camera;
#              floor: `gphoto2 --auto-detect` as installed (it loads every
#              camera driver and scans the bus, finding nothing)
#   vcam       the virtual G2 of tests/vcam on the virtual USB bus, reached
#              through the installed camera drivers: the window finds it,
#              opens it and identifies it; floor: `gphoto2 --auto-detect` as
#              installed on the same bus, which lists the camera without
#              opening it (it loads every driver, the window the Canon ones)
#   ratio      median of the window over the median of its floor (goal: at
#              most 1.0), for the wall time and for the processor time the
#              process used (user + system)
#
#   bench/startup/window_start_bench.sh [BUILD_DIR] [RUNS]    (default build/default, 15)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
runs=${2:-15}
window="$build/bin/shotlinker"
iolibs="$build/tests/vcam/iolibs"
command -v gphoto2 >/dev/null || { echo "needs Debian's gphoto2 (apt-get install gphoto2)" >&2; exit 2; }
[ -x "$window" ] || { echo "no $window: build first" >&2; exit 2; }
[ -e "$iolibs/vcam.so" ] || { echo "no $iolibs/vcam.so: build the tests first" >&2; exit 2; }

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
export HOME="$world" XDG_CONFIG_HOME="$world/.config" XDG_DATA_HOME="$world/.local/share"
export XDG_RUNTIME_DIR="$world/run" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$world/run"
camera="$world/vcam"
mkdir -p "$camera/card/DCIM/100CANON"
echo "model=G2" >"$camera/camera.conf"

# One run of "$@", output dropped: "WALL_MS CPU_MS" (CPU = user + system,
# what the process itself used; on a loaded machine the wall time also holds
# the wait for a processor). A run that fails does not count.
measure() {
    local TIMEFORMAT='%3R %3U %3S' times
    times=$({ time "$@" >/dev/null 2>&1; } 2>&1) || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$times"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The window's first start makes its settings file; that is not measured.
"$window" --startup-check >/dev/null 2>&1

# One row: NAME, then the environment both commands run in (env arguments).
row() {
    local name=$1 floor=() start=()
    shift
    for ((i = 0; i < runs; ++i)); do
        floor+=("$(measure env "$@" gphoto2 --auto-detect)")
        start+=("$(measure env "$@" "$window" --startup-check)")
    done
    local fw fc ww wc
    fw=$(printf '%s\n' "${floor[@]}" | cut -d' ' -f1 | median)
    fc=$(printf '%s\n' "${floor[@]}" | cut -d' ' -f2 | median)
    ww=$(printf '%s\n' "${start[@]}" | cut -d' ' -f1 | median)
    wc=$(printf '%s\n' "${start[@]}" | cut -d' ' -f2 | median)
    awk -v n="$name" -v fw="$fw" -v fc="$fc" -v ww="$ww" -v wc="$wc" 'BEGIN {
        printf "%-10s wall: floor %7.1f ms  window %7.1f ms  ratio %5.2f   cpu: floor %6.1f ms  window %6.1f ms  ratio %5.2f\n",
            n, fw, ww, ww / fw, fc, wc, (fc > 0 ? wc / fc : 0) }'
}

row simulated -u IOLIBS -u CAMLIBS -u SHOTLINKER_VCAM
row vcam -u CAMLIBS IOLIBS="$iolibs" SHOTLINKER_VCAM="$camera"
