#!/usr/bin/env bash
# The queue panel with 10 000 items against the same with 100, in one process: opening it until the
# current row is shown centred, and the frame times while scrolling from top to bottom (40 px a
# frame). Reported, not asserted. Goals: opening within 1.5x of 100 items (rows are created only
# for what is visible), no frame over 33 ms while scrolling under Xvfb.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bin=${KAVRO_BENCH_BIN:-$(cd "$(dirname "$0")/.." && pwd)/build/bench}/bench_queue_panel
runs=${KAVRO_BENCH_RUNS:-5}
on_display "$0" "$@"
out=$("$bin" "$runs")
echo "$out" | grep -v '^RESULT' || true
read -r _ open_large open_small frame_large frame_small worst_large worst_small <<<"$(echo "$out" | grep '^RESULT')"
report "panel open" "$open_large" "the same, 100 items" "$open_small" "under 1.5x"
report "scroll frame" "$frame_large" "the same, 100 items" "$frame_small" "median"
awk -v l="$worst_large" -v s="$worst_small" \
    'BEGIN { printf "%-16s %9.1f ms   %-28s %9.1f ms   (goal: no frame over 33 ms)\n", "worst frame", l, "the same, 100 items", s }'
