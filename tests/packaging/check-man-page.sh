#!/bin/sh
# A man page that groff formats without a single warning.
set -e
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
warnings=$(groff -man -ww -z "$1" 2>&1)
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
# It names the program it documents.
section=${1##*.}
grep -q "^\.TH $(basename "$1" ".$section" | tr a-z A-Z) $section " "$1"
