#!/usr/bin/env bash
# Hand-off while the running player is busy: the real kavro_player runs under Xvfb, and second
# starts hand it one clip each, first while it is still starting (building its home screen), then
# while it is loading file after file (each start replaces the queue, so the player leaves one clip
# and opens the next, its player screen built on the first). Reported: the wall time of each second
# process (exec to exit) at the median, 95th percentile and worst, against `true` started the same
# way in the same run. Goal: the 95th percentile under 50 ms.
# Usage: bench/handoff_busy.sh [STARTS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
starts=${1:-${KAVRO_BENCH_RUNS:-40}}
[ "$starts" -ge 10 ] || starts=10
on_display "$0" "$starts"
player=${KAVRO_PLAYER:-$build/kavro_player}
[ -n "${KAVRO_PLAYER:-}" ] || "$root/scripts/build" --target kavro_player kavro_app >/dev/null
command -v ffmpeg >/dev/null || { echo "missing ffmpeg (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
unset DBUS_SESSION_BUS_ADDRESS
first=""
cleanup() {
    [ -z "$first" ] || { kill "$first" 2>/dev/null; wait "$first" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

ffmpeg -v error -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi -i sine=frequency=440 -t 20 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$work/source.mkv"
for ((i = 1; i <= starts; i++)); do
    ln "$work/source.mkv" "$work/clip $i.mkv"
done

# time_ms COMMAND...: wall time of one run, in ms with one decimal; "fail" when it did not end with 0.
time_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo fail; return; }
    end=$(date +%s%N)
    awk -v d=$((end - start)) 'BEGIN { printf "%.1f\n", d / 1e6 }'
}
# stats: median, 95th percentile and worst of the numbers on standard input.
stats() {
    sort -n | awk '{ v[NR] = $1 } END {
        p = int(NR * 0.95 + 0.999); if (p < 1) p = 1; if (p > NR) p = NR
        printf "%.1f %.1f %.1f\n", v[int((NR + 1) / 2)], v[p], v[NR] }'
}

"$player" >/dev/null 2>&1 &
first=$!
# While it starts: the first quarter of the starts, right after the process began.
times=()
starting=$((starts / 4))
for ((i = 1; i <= starting; i++)); do
    times+=("$(time_ms "$player" "$work/clip $i.mkv")")
    sleep 0.05
done
# While it loads: every start replaces the clip it plays.
for ((i = starting + 1; i <= starts; i++)); do
    times+=("$(time_ms "$player" "$work/clip $i.mkv")")
    sleep 0.3
done
reference=()
for ((i = 1; i <= starts; i++)); do
    reference+=("$(time_ms true)")
done

failed=$(printf '%s\n' "${times[@]}" | grep -c fail || true)
read -r med p95 worst < <(printf '%s\n' "${times[@]}" | grep -v fail | stats)
read -r ref_med ref_p95 _ < <(printf '%s\n' "${reference[@]}" | stats)
echo "hand-off to a busy player: $starts starts ($starting while it starts, the rest while it loads), $failed failed"
printf '  second start: median %s ms, 95th percentile %s ms, worst %s ms\n' "$med" "$p95" "$worst"
printf '  true:         median %s ms, 95th percentile %s ms\n' "$ref_med" "$ref_p95"
awk -v p="$p95" -v r="$ref_p95" -v m="$med" -v rm="$ref_med" \
    'BEGIN { printf "  ratio to true: median %.2fx, 95th percentile %.2fx   (goal: 95th percentile under 50 ms: %s)\n", m / rm, p / r, p < 50 ? "met" : "not met" }'
