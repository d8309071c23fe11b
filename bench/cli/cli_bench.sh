#!/usr/bin/env bash
# The picture commands of shotlinker-cli against their floors, whole
# processes, measured alternately in the same run on a large fine JPEG shot
# of the simulated G2 (2272 x 1704), and, for the histogram, on a large
# superfine shot encoded again at quality 100 with the camera's 4:2:2
# sampling: the simulated scene is smooth and its files small (about 170 and
# 360 KB), a real G2's are about 1 MB, and the file's size is what a reader
# that keeps it whole pays in memory:
#
#   histogram  `shotlinker-cli histogram FILE` against `djpeg -scale 1/2 FILE`
#              (Debian's libjpeg-turbo-progs), the same decode with nothing
#              shown: time ratio (goal: at most 1.10) and peak memory ratio
#              (goal: at most 2)
#   info       `shotlinker-cli info FILE` against `exiv2 FILE` (Debian's
#              exiv2): time ratio (goal: at most 1.0)
#
#   bench/cli/cli_bench.sh [BUILD_DIR] [RUNS]    (default build/default, 21)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
runs=${2:-21}
cli="$build/bin/shotlinker-cli"
for tool in djpeg exiv2 /usr/bin/time; do
    command -v "$tool" >/dev/null ||
        { echo "needs $tool (apt-get install libjpeg-turbo-progs exiv2 time)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
export HOME="$world" XDG_CONFIG_HOME="$world/.config" XDG_DATA_HOME="$world/.local/share"
"$cli" camera set shutter-lag-ms 0 processing-ms 0 transfer-kbps 0 >/dev/null
"$cli" capture --backend simulated --size-quality Large/Fine >/dev/null
picture=$(find "$world" -name 'IMG_*.jpg' | head -1)
[ -n "$picture" ] || { echo "the simulated camera saved no picture" >&2; exit 1; }
"$cli" capture --backend simulated --size-quality Large/SuperFine >/dev/null
superfine=$(find "$world" -name 'IMG_*.jpg' ! -samefile "$picture" | head -1)
[ -n "$superfine" ] || { echo "the simulated camera saved no second picture" >&2; exit 1; }
large="$world/large.jpg"
djpeg "$superfine" | cjpeg -quality 100 -sample 2x1 >"$large"
cat "$picture" "$large" >/dev/null  # in the page cache for every run alike

# "seconds peak_kb" of one run of "$@", output dropped.
measure() {
    local start end kb
    start=$(date +%s%N)
    /usr/bin/time -o "$world/peak" -f %M "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    kb=$(tail -1 "$world/peak")
    echo "$(echo "scale=6; ($end - $start) / 1000000000" | bc) $kb"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times memory
for ((i = 0; i < runs; ++i)); do
    for name in djpeg histogram djpeg-large histogram-large exiv2 info; do
        case $name in
            djpeg) line=$(measure djpeg -scale 1/2 "$picture") ;;
            histogram) line=$(measure "$cli" histogram "$picture") ;;
            djpeg-large) line=$(measure djpeg -scale 1/2 "$large") ;;
            histogram-large) line=$(measure "$cli" histogram "$large") ;;
            exiv2) line=$(measure exiv2 "$picture") ;;
            info) line=$(measure "$cli" info "$picture") ;;
        esac
        times[$name]+="${line% *}"$'\n'
        memory[$name]+="${line#* }"$'\n'
    done
done
med() { printf '%s' "${times[$1]}" | median; }
mem() { printf '%s' "${memory[$1]}" | median; }
ratio() { echo "scale=4; $1 / $2" | bc; }
echo "pictures: $(stat -c %s "$picture") and $(stat -c %s "$large") bytes, ${runs} runs each, medians"
# One histogram line: LABEL, then the names of the histogram's and djpeg's runs.
histogram_line() {
    printf '%-15s %7.1f ms %6d KB   djpeg -scale 1/2 %7.1f ms %6d KB   time %.2f  memory %.2f\n' \
        "$1" "$(echo "$(med "$2") * 1000" | bc)" "$(mem "$2")" \
        "$(echo "$(med "$3") * 1000" | bc)" "$(mem "$3")" \
        "$(ratio "$(med "$2")" "$(med "$3")")" "$(ratio "$(mem "$2")" "$(mem "$3")")"
}
histogram_line histogram histogram djpeg
histogram_line "histogram large" histogram-large djpeg-large
printf '%-15s %7.1f ms %6d KB   exiv2            %7.1f ms %6d KB   time %.2f\n' \
    info "$(echo "$(med info) * 1000" | bc)" "$(mem info)" \
    "$(echo "$(med exiv2) * 1000" | bc)" "$(mem exiv2)" \
    "$(ratio "$(med info)" "$(med exiv2)")"
