#!/usr/bin/env bash
# Memory given back: resident memory of kavro_player on its home screen, then while it plays a 4K clip
# (handed over by a second start, as from a file manager), then each half second after the stop key
# has brought it back to the home screen, for 5 s. Under Xvfb with sound to a private null sink.
# Reported, not asserted; the goal is that within 5 s of going home the player holds at most 15 %
# more than on its home screen before playing.
# Usage: bench/memory_after_play.sh [RUNS]   (runs itself under xvfb-run when there is no display)
# KAVRO_PLAYER=<path> times that kavro_player instead of building and timing this tree's (a copy of
# another build's kavro_player and libkavro_app.so in one folder: before/after comparisons).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-3}}
on_display "$0" "$runs"
player=${KAVRO_PLAYER:-$build/kavro_player}
[ -n "${KAVRO_PLAYER:-}" ] || "$root/scripts/build" --target kavro_player >/dev/null
for tool in xdotool ffmpeg pulseaudio python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export PULSE_SERVER=unix:$work/pulse.socket
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=bench" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" >/dev/null 2>&1 ||
    { echo "the PulseAudio null sink did not start" >&2; exit 1; }

clip=$work/uhd.mp4
ffmpeg -v error -f lavfi -i testsrc2=size=3840x2160:rate=30 -f lavfi -i sine=frequency=440 -t 30 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$clip"

rss_mib() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
probe=$work/probe.json
probe() { # FIELD: one value of the player's probe file (empty while it is not there)
    python3 - "$probe" "$1" <<'EOF' 2>/dev/null || true
import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2].split("."):
    value = value.get(key) if isinstance(value, dict) else None
print("" if value is None else (len(value) if isinstance(value, list) else value))
EOF
}
wait_until() { # SECONDS COMMAND...: polls the command until it succeeds
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { echo "the player ended early" >&2; exit 1; }
        [ $SECONDS -lt "$until" ] || { echo "timed out waiting for: $*" >&2; exit 1; }
        sleep 0.1
    done
}
playing_past() { awk -v p="$(probe position)" -v s="$1" 'BEGIN {exit !(p > s)}'; }
queue_empty() { [ "$(probe queue)" = 0 ]; }

# One run: "HOME PLAYING AFTER-0.5 AFTER-1 ... AFTER-5" in MiB.
once() {
    local win line
    rm -rf "$APPDATA" "$XDG_DATA_HOME" "$probe"
    KAVRO_REPORT_FIRST_FRAME=1 KAVRO_TEST_PROBE=$probe "$player" >/dev/null 2>"$work/kavro.err" &
    pid=$!
    wait_until 60 grep -q "kavro: home frame" "$work/kavro.err"
    win=$(wait_window 'KAVRO PLAYER' "$pid")
    xdotool windowsize "$win" 1280 720
    sleep 2
    line="$(rss_mib "$pid")"
    "$player" "$clip" >/dev/null 2>&1 # handed over to the running player
    wait_until 60 playing_past 5
    line="$line $(rss_mib "$pid")"
    xdotool windowfocus "$win" 2>/dev/null || true
    xdotool key --window "$win" XF86AudioStop
    wait_until 20 queue_empty
    for _ in $(seq 10); do
        sleep 0.5
        line="$line $(rss_mib "$pid")"
    done
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=""
    echo "$line"
}

: >"$work/runs"
for _ in $(seq "$runs"); do once >>"$work/runs"; done
col() { awk -v c="$1" '{print $c}' "$work/runs" | median; }
home=$(col 1)
printf '\nresident memory (MiB), median of %s runs: home screen, playing a 4K clip, then after the stop key\n' "$runs"
printf '%-28s %8s\n' "home screen" "$home" "playing 4K" "$(col 2)"
for i in $(seq 10); do
    v=$(col $((i + 2)))
    printf '%-28s %8s   %s\n' "home again, +$(awk -v i="$i" 'BEGIN {printf "%.1f", i / 2}') s" "$v" \
        "$(awk -v a="$v" -v b="$home" 'BEGIN {printf "%.2fx the home screen", a / b}')"
done
printf 'goal: at most 1.15x the home screen within 5 s\n'
