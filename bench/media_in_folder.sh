#!/usr/bin/env bash
# mediaInFolder over 20 000 files in 400 folders against `find DIR -type f | sort` on the same tree.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bin=$KAVRO_BENCH_BIN/bench_media_in_folder
runs=${KAVRO_BENCH_RUNS:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" generate "$work/tree" 2>/dev/null
# Warm the directory cache for both sides.
find "$work/tree" -type f | LC_ALL=C sort >/dev/null
ours=$("$bin" time "$work/tree" "$runs" 2>/dev/null)
ref=$(median_ms "$runs" sh -c 'find "$1" -type f | LC_ALL=C sort' sh "$work/tree")
report mediaInFolder "$ours" "find DIR -type f | sort" "$ref" "at most 1.5x"
