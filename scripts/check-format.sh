#!/usr/bin/env bash
# Checks every C++ file of the repository against the checked-in
# .clang-format; lists the files that differ and fails when there are any.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' '*.hpp' '*.cc' '*.c')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format call for the whole tree; it names every file that differs
# in its warnings ("FILE:LINE:COL: error: code should be clang-formatted").
# A failure that names no file (clang-format missing or broken) fails too.
set +e
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
status=$?
set -e
mapfile -t bad < <(sed -nE 's/^(.*):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ $status -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  echo "clang-format failed:" >&2
  echo "$report" >&2
  exit 1
fi
if [ ${#bad[@]} -ne 0 ]; then
  echo "not formatted with .clang-format (run scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
