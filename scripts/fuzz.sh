#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each
# fuzz_* for SECONDS seconds on a scratch copy of its seed corpus, with
# AddressSanitizer, UndefinedBehaviorSanitizer and leak detection. Fails on
# any crash, leak, undefined behaviour or hang.
#
#   scripts/fuzz.sh [SECONDS]          run each target (default 60 s)
#   scripts/fuzz.sh merge [SECONDS]    run each target, then merge what the run
#                                      found into the committed corpus, minimised
#                                      (fuzz/<target>/corpus), for the next run
#
# FUZZ_TARGETS="exif gp_widgets" runs only those targets (default: all).
# FUZZ_JOBS=N runs N targets at a time, one process (one core) each.
# FUZZ_BUILD_ONLY=1 builds the targets and stops.
# With FUZZ_PARALLEL=1 the targets run at the same time, one process (one
# core) each, so a long run of every target takes SECONDS, not SECONDS times
# the number of targets; results and merges follow in order.
#
# The decoder is fuzzed inside: libjpeg-turbo is built from Debian's source
# package with the fuzzers' instrumentation. Its source is fetched once into
# build/fuzz/ (apt-get source through a private list made from the machine's
# own Debian sources, see scripts/deb-source.sh); when it cannot be fetched
# (no network) the run says so and uses Debian's library instead.
#
# A failing input is kept in build/fuzz/artifacts/ and the run's log printed.
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
if [ "${1:-}" = merge ]; then
  merge=1
  shift
fi
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [merge] [SECONDS]" >&2; exit 2 ;;
esac

build=build/fuzz
libjpeg_src="$build/libjpeg-turbo-src"

# Debian's libjpeg-turbo source into $libjpeg_src; false when it cannot be had.
# Fetched through a private deb-src list made from the machine's own sources
# (scripts/deb-source.sh); failing that, through deb-src entries the machine
# already has. The machine's package configuration is never changed.
fetch_libjpeg_source() {
  [ -f "$libjpeg_src/jpeglib.h" ] && return 0
  command -v dpkg-source >/dev/null || return 1
  local fetch
  fetch=$(mktemp -d "$build/fetch.XXXXXX")
  if ! bash scripts/deb-source.sh libjpeg-turbo "$fetch" >/dev/null 2>&1 &&
     ! (cd "$fetch" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1); then
    rm -rf "$fetch"
    return 1
  fi
  local unpacked
  unpacked=$(find "$fetch" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
  [ -n "$unpacked" ] && [ -f "$unpacked/jpeglib.h" ] || { rm -rf "$fetch"; return 1; }
  rm -rf "$libjpeg_src"
  mv "$unpacked" "$libjpeg_src"
  rm -rf "$fetch"
}

mkdir -p "$build"
libjpeg_option=-DSHOTLINKER_FUZZ_LIBJPEG_SOURCE=
if fetch_libjpeg_source; then
  libjpeg_option=-DSHOTLINKER_FUZZ_LIBJPEG_SOURCE="$PWD/$libjpeg_src"
  echo "== libjpeg: instrumented, from Debian's source package"
else
  echo "== libjpeg: Debian's library (its source package could not be fetched)"
fi
cmake --preset fuzz "$libjpeg_option" >/dev/null
fuzzers=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  if [ -n "${FUZZ_TARGETS:-}" ] && ! grep -qw "$name" <<<"$FUZZ_TARGETS"; then continue; fi
  fuzzers+=("fuzz_$name")
done
cmake --build --preset fuzz --target "${fuzzers[@]}" -j "${FUZZ_BUILD_JOBS:-8}"
if [ "${FUZZ_BUILD_ONLY:-0}" = 1 ]; then exit 0; fi

artifacts=$build/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# UB is fatal, and reports say where it happened.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

# Merges the run's corpus into the committed one, keeping only inputs that
# add coverage; named seeds (fixtures, not hashes) always stay.
merge_corpus() {
  local fuzzer=$1 name=$2 committed="fuzz/$2/corpus" merged="$scratch/$2.merged"
  mkdir -p "$merged" "$committed"
  "$build/bin/$fuzzer" -merge=1 "$merged" "$committed" "$scratch/$name" \
    >"$scratch/$name.merge.log" 2>&1 || { tail -20 "$scratch/$name.merge.log" >&2; return 1; }
  find "$committed" -maxdepth 1 -type f -regextype posix-extended \
    -regex '.*/[0-9a-f]{40}' -delete
  local named sum
  named=$(find "$committed" -maxdepth 1 -type f -exec sha1sum {} + | cut -d' ' -f1)
  for file in "$merged"/*; do
    [ -e "$file" ] || continue
    sum=$(sha1sum <"$file" | cut -d' ' -f1)
    grep -qx "$sum" <<<"$named" || cp "$file" "$committed/$sum"
  done
  echo "   corpus: $(find "$committed" -maxdepth 1 -type f | wc -l) inputs"
}

# Runs one target on a scratch copy of its corpus; its log and exit status
# go to $scratch/<name>.log and .status.
run_fuzzer() {
  local fuzzer=$1 name=${1#fuzz_}
  local corpus="$scratch/$name"
  mkdir -p "$corpus"
  cp -r "fuzz/$name/corpus/." "$corpus/" 2>/dev/null || true
  local status=0
  "$build/bin/$fuzzer" "$corpus" -max_total_time="$seconds" -detect_leaks=1 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" >"$scratch/$name.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$name.status"
}

# FUZZ_PARALLEL=1: every target at once; FUZZ_JOBS=N: N at a time. Each
# target is one process on one core for the whole of its time either way.
at_once=1
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  at_once=${#fuzzers[@]}
elif [ -n "${FUZZ_JOBS:-}" ]; then
  case "$FUZZ_JOBS" in '' | *[!0-9]* | 0) echo "FUZZ_JOBS must be a number of targets" >&2; exit 2 ;; esac
  at_once=$FUZZ_JOBS
fi
if [ "$at_once" -gt 1 ]; then
  echo "== ${#fuzzers[@]} targets, $at_once at a time: ${seconds}s each"
  running=0
  for fuzzer in "${fuzzers[@]}"; do
    if [ "$running" -ge "$at_once" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    run_fuzzer "$fuzzer" &
    running=$((running + 1))
  done
  wait || true
fi

failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer#fuzz_}
  log="$scratch/$name.log"
  if [ "$at_once" -gt 1 ]; then
    echo "== $fuzzer"
  else
    echo "== $fuzzer: ${seconds}s"
    run_fuzzer "$fuzzer"
  fi
  if [ "$(cat "$scratch/$name.status")" = 0 ]; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
    if [ "$merge" = 1 ]; then merge_corpus "$fuzzer" "$name" || failed=1; fi
  else
    echo "!! $fuzzer failed; input kept under $artifacts/" >&2
    tail -60 "$log" >&2
    failed=1
  fi
done
exit "$failed"
