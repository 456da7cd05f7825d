#!/usr/bin/env bash
# sortByName of 100 000 names against `sort -V` of the same names.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bin=$KAVRO_BENCH_BIN/bench_sort_by_name
runs=${KAVRO_BENCH_RUNS:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" generate "$work/names.txt" 100000
ours=$("$bin" time "$work/names.txt" "$runs" 2>/dev/null)
ref=$(median_ms "$runs" env LC_ALL=C.UTF-8 sort -V "$work/names.txt")
report sortByName "$ours" "sort -V" "$ref" "below 1x"
