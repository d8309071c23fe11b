#!/usr/bin/env bash
# Start-up of the command line against its floor, whole processes, measured
# alternately in the same run: `gphoto2 --auto-detect` (Debian's gphoto2,
# which loads libgphoto2's camera drivers and scans the bus) is the floor.
#
#   preview  `shotlinker-cli capture --preview`: start, choose the backend
#            (no PowerShot on USB: the simulated camera, with no modelled
#            delays), connect, take a preview shot, describe it
#   ratio    median of the preview over the median of the floor (goal: at most 1.0)
#
#   bench/startup/startup_bench.sh [BUILD_DIR] [RUNS]    (default build/default, 15)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
runs=${2:-15}
cli="$build/bin/shotlinker-cli"
command -v gphoto2 >/dev/null || { echo "needs Debian's gphoto2 (apt-get install gphoto2)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }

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

floor=() preview=()
for ((i = 0; i < runs; ++i)); do
    floor+=("$(seconds gphoto2 --auto-detect)")
    preview+=("$(seconds "$cli" capture --preview)")
done
f=$(printf '%s\n' "${floor[@]}" | median)
p=$(printf '%s\n' "${preview[@]}" | median)
printf 'floor    gphoto2 --auto-detect          %8.1f ms\n' "$(echo "$f * 1000" | bc)"
printf 'preview  shotlinker-cli capture --preview %6.1f ms   ratio %.2f\n' \
    "$(echo "$p * 1000" | bc)" "$(echo "scale=4; $p / $f" | bc)"
