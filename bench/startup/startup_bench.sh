#!/usr/bin/env bash
# Start-up of the command line against its floor, whole processes, measured
# alternately in the same run, with Debian's gphoto2 as the floor.
#
#   simulated  `shotlinker-cli capture --preview`: start, choose the backend
#              (no PowerShot on USB: the simulated camera, with no modelled
#              delays), connect, take a preview shot, describe it; floor:
#              `gphoto2 --auto-detect` as installed (no camera on the bus)
#   vcam       the same with the virtual G2 of tests/vcam on the virtual USB
#              bus, reached through the installed camera drivers: the
#              preview is released and downloaded through Debian's canon
#              library, whose capture alone waits half a second for the
#              camera's interrupt pipe to fall silent before it releases;
#              floor: the same shot as gphoto2 takes it,
#              `gphoto2 --capture-image-and-download`
#   ratio      median of the preview over the median of the floor (goal: at most 1.0)
#
#   bench/startup/startup_bench.sh [BUILD_DIR] [RUNS]    (default build/default, 15)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
runs=${2:-15}
cli="$build/bin/shotlinker-cli"
iolibs="$(realpath -m "$build/tests/vcam/iolibs")"
command -v gphoto2 >/dev/null || { echo "needs Debian's gphoto2 (apt-get install gphoto2)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }
[ -e "$iolibs/vcam.so" ] || { echo "no $iolibs/vcam.so: build the tests first" >&2; exit 2; }

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
export HOME="$world" XDG_CONFIG_HOME="$world/.config" XDG_DATA_HOME="$world/.local/share"
"$cli" camera set shutter-lag-ms 0 processing-ms 0 transfer-kbps 0 >/dev/null

# Seconds one run of "$@" takes, output dropped.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "scale=6; ($end - $start) / 1000000000" | bc
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

camera="$world/vcam"
mkdir -p "$camera/card/DCIM/100CANON"
echo "model=G2" >"$camera/camera.conf"

mkdir "$world/gphoto2"  # where gphoto2 saves its pictures

# One row: NAME, the floor's gphoto2 arguments (one word), then the
# environment both commands run in (env arguments).
row() {
    local name=$1 action=$2 floor=() preview=()
    shift 2
    for ((i = 0; i < runs; ++i)); do
        floor+=("$(cd "$world/gphoto2" && seconds env "$@" gphoto2 "$action" --force-overwrite)")
        preview+=("$(seconds env "$@" "$cli" capture --preview)")
    done
    local f p
    f=$(printf '%s\n' "${floor[@]}" | median)
    p=$(printf '%s\n' "${preview[@]}" | median)
    printf '%-10s floor gphoto2 %-28s %7.1f ms   preview %7.1f ms   ratio %.2f\n' \
        "$name" "$action" "$(echo "$f * 1000" | bc)" "$(echo "$p * 1000" | bc)" \
        "$(echo "scale=4; $p / $f" | bc)"
}

row simulated --auto-detect -u IOLIBS -u CAMLIBS -u SHOTLINKER_VCAM
row vcam --capture-image-and-download -u CAMLIBS IOLIBS="$iolibs" SHOTLINKER_VCAM="$camera"
