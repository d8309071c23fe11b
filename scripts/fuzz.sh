#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs each
# fuzz_* for SECONDS seconds on a scratch copy of its seed corpus, with
# AddressSanitizer, UndefinedBehaviorSanitizer and leak detection. Fails on
# any crash, leak, undefined behaviour or hang. Installs nothing.
#
#   scripts/fuzz.sh [SECONDS]      (default 60)
#
# A failing input is kept in build/fuzz/artifacts/ and the run's log printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
fuzzers=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] && fuzzers+=("fuzz_$name")
done
cmake --build --preset fuzz --target "${fuzzers[@]}" -j "$(nproc)"

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# UB is fatal, and reports say where it happened.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer#fuzz_}
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  cp -r "fuzz/$name/corpus/." "$corpus/" 2>/dev/null || true
  log="$scratch/$name.log"
  echo "== $fuzzer: ${seconds}s"
  if "build/fuzz/bin/$fuzzer" "$corpus" -max_total_time="$seconds" -detect_leaks=1 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
  else
    echo "!! $fuzzer failed; input kept under $artifacts/" >&2
    tail -60 "$log" >&2
    failed=1
  fi
done
exit "$failed"
