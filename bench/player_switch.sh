#!/usr/bin/env bash
# The first switch from the home screen to the player: a click on the home page's recent card of a
# 1080p clip, as a user does, and the longest gap between two window frames from the click to the
# clip's first video picture (the player's probe times every frame on the render thread and redraws
# the window every 40 ms, so a stall of either thread shows as a gap), with the time to that
# picture. Each run is a fresh start (the first switch of a process is the one that builds and
# draws the player screen for the first time). Under Xvfb, 1280x720, sound to a private null sink.
# Reported, not asserted; the goal is a longest gap of at most 150 ms on a quiet machine.
# Usage: bench/player_switch.sh [RUNS]   (runs itself under xvfb-run when there is no display)
# KAVRO_PLAYER=<path> times that kavro_player instead of building and timing this tree's (a copy of
# another build's kavro_player and libkavro_app.so in one folder: before/after comparisons);
# KAVRO_SWITCH_CARD_AT=X,Y clicks there when that player's probe does not report the card.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-5}}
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

clip=$work/Holiday.mp4
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=frequency=440 -t 30 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clip"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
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
        sleep 0.02
    done
}
card_shown() { [ "$(probe items.recentCard_0.visible)" = True ] || [ "$(probe items.recentCard_0.visible)" = true ]; }
# The longest gap (ms) among those that ended from second FROM to second TO (epoch seconds).
longest_gap() {
    python3 - "$probe" "$1" "$2" <<'EOF'
import json, sys
gaps = json.load(open(sys.argv[1])).get("gaps", [])
print(max((g[1] for g in gaps if int(sys.argv[2]) <= g[0] <= int(sys.argv[3])), default=0))
EOF
}

# One run: "LONGEST-GAP-MS FIRST-PICTURE-MS".
once() {
    local win x y t0 t1
    rm -rf "$APPDATA" "$XDG_DATA_HOME" "$probe"
    mkdir -p "$APPDATA/KAVRO PLAYER"
    printf '[{"path":"%s","pos":0,"dur":30000,"at":"2026-01-01T10:00:00.000"}]' "$clip" \
        >"$APPDATA/KAVRO PLAYER/history.json"
    KAVRO_REPORT_FIRST_FRAME=1 KAVRO_TEST_PROBE=$probe QT_LOGGING_RULES="kavro.video.frames=true" \
        "$player" >/dev/null 2>"$work/kavro.err" &
    pid=$!
    wait_until 60 grep -q "kavro: home frame" "$work/kavro.err"
    win=$(wait_window 'KAVRO PLAYER' "$pid")
    xdotool windowsize "$win" 1280 720
    sleep 3 # the home screen settles: laid out again at its size, idle
    if [ -n "${KAVRO_SWITCH_CARD_AT:-}" ]; then # X,Y: for a player whose probe does not report the card
        x=${KAVRO_SWITCH_CARD_AT%,*} y=${KAVRO_SWITCH_CARD_AT#*,}
    else
        wait_until 20 card_shown
        x=$(awk -v a="$(probe items.recentCard_0.x)" -v w="$(probe items.recentCard_0.width)" 'BEGIN {printf "%d", a + w / 2}')
        y=$(awk -v a="$(probe items.recentCard_0.y)" -v h="$(probe items.recentCard_0.height)" 'BEGIN {printf "%d", a + h / 2}')
    fi
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.5
    t0=$(now_ms)
    xdotool click 1
    wait_until 30 grep -q "video frame drawn" "$work/kavro.err"
    t1=$(now_ms)
    sleep 1.5 # the probe writes its gaps every 250 ms
    echo "$(longest_gap $((t0 / 1000)) $((t1 / 1000))) $((t1 - t0))"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=""
}

once >/dev/null # warm the caches (Mesa shaders, libraries)
: >"$work/runs"
for _ in $(seq "$runs"); do once >>"$work/runs"; done
printf '\nfirst switch from the home screen to the player (click on a recent card), median of %s runs\n' "$runs"
printf '%-36s %8s ms   (goal: at most 150)\n' "longest frame gap" "$(awk '{print $1}' "$work/runs" | median)"
printf '%-36s %8s ms\n' "click to the first video picture" "$(awk '{print $2}' "$work/runs" | median)"
printf 'every run (gap, picture): %s\n' "$(awk '{printf "%s/%s ", $1, $2}' "$work/runs")"
