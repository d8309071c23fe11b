#!/usr/bin/env bash
# A 1080p H.264 movie of 300 pictures of the simulated G2 (2272 x 1704 large
# fine JPEGs), our encode against Debian's ffmpeg program making the same
# movie of the same pictures with the same encoder and settings (libx264,
# preset medium, CRF 23, yuv420p, bicubic scaling to 1920 wide), measured
# alternately in the same run, whole processes.
#
#   ours    shotlinker-cli movie FOLDER -o ours.mp4 --size 1920x1440
#   floor   ffmpeg -framerate 25 -i FOLDER/IMG_%04d.jpg -vf scale=1920:-2
#           -c:v libx264 -pix_fmt yuv420p floor.mp4
#   ratio   median of ours over the median of the floor (goal: at most 1.0)
#
# Both movies are checked with ffprobe: 300 frames, h264, 1920 x 1440, yuv420p.
#
#   bench/movie/movie_bench.sh [BUILD_DIR] [RUNS] [PICTURES]   (default build/default, 5, 300)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/default}
runs=${2:-5}
count=${3:-300}
cli="$build/bin/shotlinker-cli"
make_pictures="$build/bin/make_g2_pictures"
for program in ffmpeg ffprobe; do
    command -v $program >/dev/null || { echo "needs Debian's $program" >&2; exit 2; }
done
[ -x "$cli" ] && [ -x "$make_pictures" ] || { echo "build first ($cli, $make_pictures)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share"
mkdir "$work/pictures"
"$make_pictures" "$work/pictures" "$count"

seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo "scale=6; ($end - $start) / 1000000000" | bc
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

check() {
    local probed
    probed=$(ffprobe -v error -count_frames -select_streams v:0 \
        -show_entries stream=codec_name,width,height,pix_fmt,nb_read_frames -of csv=p=0 "$1")
    if [ "$probed" != "h264,1920,1440,yuv420p,$count" ]; then
        echo "$1: $probed, not h264,1920,1440,yuv420p,$count" >&2
        exit 1
    fi
}

ours=() floor=()
for ((i = 0; i < runs; ++i)); do
    floor+=("$(seconds ffmpeg -nostdin -v error -y -framerate 25 -i "$work/pictures/IMG_%04d.jpg" \
        -vf scale=1920:-2 -c:v libx264 -pix_fmt yuv420p "$work/floor.mp4")")
    ours+=("$(seconds "$cli" -q movie "$work/pictures" -o "$work/ours.mp4" --size 1920x1440 --force)")
done
check "$work/floor.mp4"
check "$work/ours.mp4"

ours_median=$(printf '%s\n' "${ours[@]}" | median)
floor_median=$(printf '%s\n' "${floor[@]}" | median)
printf 'pictures %d (2272 x 1704), movie 1920 x 1440 H.264, %d runs each\n' "$count" "$runs"
printf 'ours    median %.2f s  (%s)\n' "$ours_median" "${ours[*]}"
printf 'ffmpeg  median %.2f s  (%s)\n' "$floor_median" "${floor[*]}"
printf 'ratio   %.3f (goal: at most 1.0)\n' "$(echo "scale=6; $ours_median / $floor_median" | bc)"
printf 'sizes   ours %d bytes, ffmpeg %d bytes\n' "$(stat -c %s "$work/ours.mp4")" "$(stat -c %s "$work/floor.mp4")"
