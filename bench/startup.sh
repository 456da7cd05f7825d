#!/usr/bin/env bash
# Start-up of kavro_player against mpv under Xvfb, in the same invocation: process start to the
# first frame drawn (ours: the window's first swapped frame, then the home screen's; mpv: its window mapped, mpv draws
# nothing before) and resident memory a second later. Reported, not asserted; the goals are a first
# frame no later than mpv's window and at most 1.5x mpv's memory.
# Usage: bench/startup.sh [RUNS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
runs=${1:-${KAVRO_BENCH_RUNS:-7}}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$runs"
fi
"$root/scripts/build" --target kavro_player >/dev/null
command -v mpv >/dev/null || { echo "missing mpv (scripts/setup)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "missing xdotool (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
export APPDATA=$work/appdata XDG_DATA_HOME=$work/xdg-data USERPROFILE=$work/profile
# A private runtime folder: a player already running must not take these starts over.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Polls the command (the arguments after the pid and the process's log) until it succeeds; stops
# the benchmark with the log when the process ends first.
poll_while_alive() {
    local pid=$1 log=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended early:" >&2; cat "$log" >&2; exit 1; }
        sleep 0.005
    done
}

# Ours: wait for the marker lines the player prints on its first frame (the window in its page
# colour) and on the first frame of the complete home screen.
kavro_once() {
    local start pid t home=""
    start=$(now_ms)
    KAVRO_REPORT_FIRST_FRAME=1 "$build/kavro_player" 2>"$work/kavro.err" &
    pid=$!
    poll_while_alive "$pid" "$work/kavro.err" grep -q "kavro: first frame" "$work/kavro.err"
    t=$(($(now_ms) - start))
    poll_while_alive "$pid" "$work/kavro.err" grep -q "kavro: home frame" "$work/kavro.err"
    home=$(($(now_ms) - start))
    sleep 1
    echo "$t $(rss_kb "$pid") $home"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# mpv: wait for its window to be mapped.
mpv_once() {
    local start pid t
    start=$(now_ms)
    mpv --no-config --idle=yes --force-window=yes --ao=null --title=kavro-bench-mpv >/dev/null 2>&1 &
    pid=$!
    # Polled: a window that goes away during a search makes xdotool --sync fail with BadWindow.
    poll_while_alive "$pid" /dev/null xdotool search --onlyvisible --name '^kavro-bench-mpv$'
    t=$(($(now_ms) - start))
    sleep 1
    echo "$t $(rss_kb "$pid")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

kavro_once >/dev/null; mpv_once >/dev/null # warm the caches (Mesa shaders, libraries)
: >"$work/kavro"; : >"$work/mpv"
for _ in $(seq "$runs"); do
    kavro_once >>"$work/kavro"
    mpv_once >>"$work/mpv"
done
kt=$(cut -d' ' -f1 "$work/kavro" | median); km=$(cut -d' ' -f2 "$work/kavro" | median)
kh=$(cut -d' ' -f3 "$work/kavro" | median)
mt=$(cut -d' ' -f1 "$work/mpv" | median); mm=$(cut -d' ' -f2 "$work/mpv" | median)
printf '\nstart-up, median of %s runs\n' "$runs"
printf '%-28s %10s %10s %7s\n' "" "kavro" "mpv" "ratio"
printf '%-28s %10s %10s %7s\n' "first frame / window (ms)" "$kt" "$mt" "$(awk -v a="$kt" -v b="$mt" 'BEGIN {printf "%.2f", a / b}')"
printf '%-28s %10s %10s %7s\n' "home screen drawn (ms)" "$kh" "-" "-"
printf '%-28s %10s %10s %7s\n' "resident memory (MiB)" "$(awk -v a="$km" 'BEGIN {printf "%.1f", a / 1024}')" \
    "$(awk -v a="$mm" 'BEGIN {printf "%.1f", a / 1024}')" "$(awk -v a="$km" -v b="$mm" 'BEGIN {printf "%.2f", a / b}')"
