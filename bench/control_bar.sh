#!/usr/bin/env bash
# The control bar's own cost: CPU time of kavro_player playing a 1920x1080 clip in a 1280x720 window
# with the controls shown (the pointer kept moving over the picture) against the same with the
# controls hidden (idle pointer), and against mpv playing the same clip in a window of the same size,
# all in this one invocation under Xvfb (Mesa's software renderer: drawing is CPU time too).
# Also shown: the window frames and the video pictures drawn per second in each case (from the scene
# graph's render loop log and the video surface's `kavro.video.frames` category): every window frame
# beyond the pictures is a whole composition of the window on a software renderer.
# Reported, not asserted; the goal is that the shown bar, blur included, costs at most 1.3 times the
# hidden case.
# Usage: bench/control_bar.sh [RUNS]   (runs itself under xvfb-run when there is no display)
# KAVRO_PLAYER=<path> times that kavro_player instead of building and timing this tree's (a copy of
# another build's kavro_player and libkavro_app.so in one folder: before/after comparisons).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-3}}
on_display "$0" "$runs"
player=${KAVRO_PLAYER:-$build/kavro_player}
[ -n "${KAVRO_PLAYER:-}" ] || "$root/scripts/build" --target kavro_player >/dev/null
for tool in mpv xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
trap 'rm -rf "$work"' EXIT

clip=$work/clip.mp4
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=frequency=440 -t 40 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clip"

settle=6    # seconds after start: the first frame is drawn and idle controls have faded
measure=8   # seconds of playback measured
tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# measure_cpu PID [WINDOW]: CPU milliseconds per second of playback over the measured span; with a
# window, the pointer moves over it all the time (the controls stay shown). Divided by the span's
# own wall time: each pointer move takes a while, so the loop lasts longer than its sleeps.
measure_cpu() {
    local pid=$1 win=${2:-} start end i t0 t1
    t0=$(date +%s%N)
    start=$(cpu_ticks "$pid")
    for ((i = 0; i < measure * 10; i++)); do
        if [ -n "$win" ]; then
            xdotool mousemove --window "$win" $((300 + (i % 2) * 40)) 300 2>/dev/null || true
        fi
        sleep 0.1
    done
    end=$(cpu_ticks "$pid")
    t1=$(date +%s%N)
    awk -v a="$start" -v b="$end" -v t="$tck" -v ns=$((t1 - t0)) 'BEGIN {printf "%.0f", (b - a) * 1000 / t / (ns / 1e9)}'
}

# count_frames LINE SECONDS: window frames and pictures drawn per second in the log from LINE on.
count_frames() {
    local from=$1 seconds=$2
    tail -n +"$from" "$work/kavro.err" | awk -v s="$seconds" \
        '/frame rendered in/ {f++} /video frame drawn/ {p++} END {printf "%.1f %.1f", f / s, p / s}'
}

kavro_once() { # $1: shown | hidden; prints "CPU-MS-PER-S FRAMES-PER-S PICTURES-PER-S"
    local pid win r from t0 t1
    QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true;kavro.video.frames=true" \
        "$player" "$clip" >/dev/null 2>"$work/kavro.err" &
    pid=$!
    win=$(wait_window '^clip - KAVRO PLAYER$' "$pid")
    xdotool windowsize "$win" 1280 720
    xdotool mousemove --window "$win" 300 300
    sleep "$settle"
    [ "$1" = shown ] || xdotool mousemove 1900 1070 # off the window: the controls fade while playing
    from=$(($(wc -l <"$work/kavro.err") + 1))
    t0=$(date +%s%N)
    if [ "$1" = shown ]; then r=$(measure_cpu "$pid" "$win"); else r=$(measure_cpu "$pid"); fi
    t1=$(date +%s%N)
    echo "$r $(count_frames "$from" "$(awk -v ns=$((t1 - t0)) 'BEGIN {print ns / 1e9}')")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

mpv_once() {
    local pid r
    mpv --no-config --ao=null --geometry=1280x720 --title=kavro-bench-mpv "$clip" >/dev/null 2>&1 &
    pid=$!
    wait_window '^kavro-bench-mpv$' "$pid" >/dev/null
    sleep "$settle"
    r=$(measure_cpu "$pid")
    echo "$r"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

kavro_once hidden >/dev/null # warm the caches (Mesa shaders, libraries)
: >"$work/shown"; : >"$work/hidden"; : >"$work/mpv"
for _ in $(seq "$runs"); do
    kavro_once shown >>"$work/shown"
    kavro_once hidden >>"$work/hidden"
    mpv_once >>"$work/mpv"
done
column() { awk -v c="$1" '{print $c}' "$2" | median; }
s=$(column 1 "$work/shown"); h=$(column 1 "$work/hidden"); m=$(median <"$work/mpv")
printf '\ncontrol bar, CPU ms per second of 1080p playback in a 1280x720 window, median of %s runs\n' "$runs"
printf '%-34s %8s %16s %18s\n' "" "CPU ms/s" "window frames/s" "video pictures/s"
printf '%-34s %8s %16s %18s\n' "kavro, controls shown" "$s" "$(column 2 "$work/shown")" "$(column 3 "$work/shown")"
printf '%-34s %8s %16s %18s\n' "kavro, controls hidden" "$h" "$(column 2 "$work/hidden")" "$(column 3 "$work/hidden")"
printf '%-34s %8s\n' "mpv" "$m"
printf '%-34s %8s   (goal: at most 1.3)\n' "shown / hidden" "$(awk -v a="$s" -v b="$h" 'BEGIN {printf "%.2f", a / b}')"
printf '%-34s %8s\n' "hidden / mpv" "$(awk -v a="$h" -v b="$m" 'BEGIN {printf "%.2f", a / b}')"
