#!/bin/sh
# Runs a checker on the files given; a checker that is not installed skips
# the test (exit 77) instead of failing it.
tool=$1
command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
exec "$@"
