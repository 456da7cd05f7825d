#!/usr/bin/env bash
# Seek-bar previews, in one invocation:
# 1. latency from the request to the picture ready, key frame and exact frame, median and p95, for
#    720p, 1080p and 4K H.264 with a key frame every 8 s, against ffmpegthumbnailer making one
#    160-pixel frame at the same times (bench_seek_preview, cache off);
# 2. the cost during playback: kavro_player playing 1080p and 4K in a 1280x720 window under Xvfb,
#    CPU time and resident memory while the pointer sweeps the seek bar for 10 s, against the pointer
#    resting on the bar, and against the same sweep with previews off (the bubble alone).
# Reported, not asserted. Goals: key frame median at most 25 ms and p95 at most 80 ms at 1080p; at
# most 60 MiB more resident memory at 4K; the sweep adds at most 30 % to playback's CPU.
# Usage: bench/seek_preview.sh [RUNS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-30}}
on_display "$0" "$runs"
"$root/scripts/build" --target kavro_player bench_seek_preview >/dev/null
for tool in ffmpegthumbnailer xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
trap 'rm -rf "$work"' EXIT

seconds=30
echo "generating clips in $work ..."
for size in 1280x720 1920x1080 3840x2160; do
    ffmpeg -v error -nostdin -f lavfi -i "testsrc2=size=$size:rate=25" -f lavfi -i sine=frequency=440 -t $seconds \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 200 -keyint_min 200 -c:a aac -shortest "$work/$size.mp4"
done

printf '\nseek-bar preview latency, %s times a clip (cache off; goal at 1080p: key median <= 25 ms, p95 <= 80 ms)\n' "$runs"
for size in 1280x720 1920x1080 3840x2160; do
    "$build/bench/bench_seek_preview" "$work/$size.mp4" "$runs" "$seconds"
done

# Playback while the pointer rests on the bar, sweeps it, or sweeps it with previews off.
measure=10
tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
maximum() { sort -n | tail -1; }

# once CLIP MODE (rest | sweep | sweep-off): "CPU-ms-per-second median-RSS-KiB max-RSS-KiB"
once() {
    local clip=$1 mode=$2 pid win t0 t1 start end i x y
    local previews=true
    [ "$mode" = sweep-off ] && previews=false
    mkdir -p "$APPDATA/KAVRO PLAYER"
    printf '{"lang":"en","accent":"emerald","sidebar":true,"dark":true,"volume":80.0,"resume":false,"previews":%s}' \
        "$previews" >"$APPDATA/KAVRO PLAYER/settings.json"
    "$build/kavro_player" "$clip" >/dev/null 2>"$work/kavro.err" &
    pid=$!
    win=$(wait_window "KAVRO PLAYER" "$pid")
    xdotool windowsize "$win" 1280 720
    sleep 4 # the first frames drawn, the window at its size
    # The seek bar lies 86 px above the window's bottom edge, from 30 to 30 short of the right one.
    y=$(( $(xdotool getwindowgeometry --shell "$win" | awk -F= '/^HEIGHT/ {print $2}') - 86 ))
    xdotool mousemove --window "$win" 640 300
    sleep 0.2
    xdotool mousemove --window "$win" 640 "$y"
    sleep 1
    : >"$work/rss"
    t0=$(date +%s%N)
    start=$(cpu_ticks "$pid")
    for ((i = 0; i < measure * 25; i++)); do
        if [ "$mode" != rest ]; then
            # Across and back in 4 s, 25 moves a second.
            x=$((30 + (i % 100 < 50 ? i % 50 : 50 - i % 50) * 24))
            xdotool mousemove --window "$win" "$x" "$y" 2>/dev/null || true
        fi
        ((i % 5 == 0)) && rss_kib "$pid" >>"$work/rss"
        sleep 0.04
    done
    end=$(cpu_ticks "$pid")
    t1=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v a="$start" -v b="$end" -v t="$tck" -v ns=$((t1 - t0)) -v m="$(median <"$work/rss")" \
        -v x="$(maximum <"$work/rss")" 'BEGIN {printf "%.0f %d %d\n", (b - a) * 1000 / t / (ns / 1e9), m, x}'
}

for size in 1920x1080 3840x2160; do
    once "$work/$size.mp4" rest >/dev/null # warm the caches
    : >"$work/r.rest"; : >"$work/r.sweep"; : >"$work/r.sweep-off"
    for _ in 1 2 3; do
        for mode in rest sweep sweep-off; do
            once "$work/$size.mp4" "$mode" >>"$work/r.$mode"
        done
    done
    col() { awk -v c="$2" '{print $c}' "$work/r.$1" | median; }
    rest=$(col rest 1); sweep=$(col sweep 1); off=$(col sweep-off 1)
    printf '\n%s playback in a 1280x720 window, median of 3 runs of %s s\n' "$size" "$measure"
    printf '%-42s %6s CPU ms/s   RSS %6s MiB (median)\n' "pointer resting on the bar" "$rest" $(( $(col rest 2) / 1024 ))
    printf '%-42s %6s CPU ms/s   RSS %6s MiB (highest)\n' "pointer sweeping the bar" "$sweep" $(( $(col sweep 3) / 1024 ))
    printf '%-42s %6s CPU ms/s   RSS %6s MiB (highest)\n' "sweeping with previews off" "$off" $(( $(col sweep-off 3) / 1024 ))
    printf '%-42s %6s   (goal: at most 1.30)\n' "sweep / rest, CPU" "$(awk -v a="$sweep" -v b="$rest" 'BEGIN {printf "%.2f", a / b}')"
    printf '%-42s %6s   (the bubble alone)\n' "sweep with previews off / rest, CPU" "$(awk -v a="$off" -v b="$rest" 'BEGIN {printf "%.2f", a / b}')"
    printf '%-42s %6s MiB   (goal at 4K: at most 60)\n' "extra resident memory of the sweep" \
        $(( ($(col sweep 3) - $(col rest 2)) / 1024 ))
done
