#!/usr/bin/env bash
# Soak: the real kavro_player plays a generated queue (three videos and a sound file) in repeat-all
# under Xvfb, with the real engine and sound going to a private null sink, for SOAK_MINUTES (30 by
# default). Resident memory is sampled every 10 s; the figure is its growth from the fifth minute
# (a sixth of the run when it is shorter than 30 min) to the end, each end the median of one
# minute of samples. Reported, not asserted; the goal is under 5 %. Also reported: the items played,
# the longest gap between two frames over the last ten minutes (the window is redrawn at a steady
# pace while probed) and the CPU time used.
# Long: bench/run leaves it out unless it is named (bench/run soak).
# Usage: bench/soak.sh [MINUTES]   (runs itself under xvfb-run when there is no display)
#        SOAK_LOG=FILE keeps every sample (seconds, resident KiB, item index) in FILE.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
minutes=${1:-${SOAK_MINUTES:-30}}
on_display "$0" "$minutes"
"$root/scripts/build" --target kavro_player >/dev/null
for tool in xdotool ffmpeg python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-soak-XXXXXX")
# The private runtime folder also holds a private sound server.
private_dirs "$work"
unset DBUS_SESSION_BUS_ADDRESS
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullsink" \
    --load=module-native-protocol-unix >/dev/null 2>&1 || echo "soak: no sound server, playing silently" >&2

mkdir -p "$work/media"
for i in 1 2 3; do
    ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=25" -f lavfi -i "sine=frequency=$((300 + 100 * i))" \
        -t 20 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$work/media/Soak $i.mp4"
done
ffmpeg -v error -f lavfi -i "sine=frequency=660" -t 15 -c:a libmp3lame "$work/media/Soak 4.mp3"

probe=$work/probe.json
# probe FIELD: one value of the player's probe file (empty while it is not there).
probe() {
    python3 - "$probe" "$1" <<'EOF' 2>/dev/null || true
import json, sys
state = json.load(open(sys.argv[1]))
value = state
for key in sys.argv[2].split("."):
    value = value.get(key) if isinstance(value, dict) else None
print("" if value is None else (len(value) if isinstance(value, list) else value))
EOF
}
probe_is() { test "$(probe "$1")" = "$2"; }
wait_until() { # SECONDS COMMAND...: polls the command until it succeeds
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { echo "soak: the player ended early" >&2; exit 1; }
        [ $SECONDS -lt "$until" ] || { echo "soak: timed out waiting for: $*" >&2; exit 1; }
        sleep 0.2
    done
}

KAVRO_TEST_PROBE=$probe "$build/kavro_player" "$work/media/"Soak* >"$work/player.log" 2>&1 &
pid=$!
wait_until 90 probe_is queue 4
wait_until 60 probe_is playing True
win=""
wait_until 60 sh -c "xdotool search --onlyvisible --pid $pid >/dev/null 2>&1"
win=$(xdotool search --onlyvisible --pid "$pid" | head -1)

# Repeat all, as a user sets it: the queue panel (Q), then its repeat button.
# Q reaches the view only once it has the keyboard: pressed again until the panel shows.
for _ in $(seq 10); do
    xdotool windowfocus "$win" 2>/dev/null || true
    xdotool key q
    for _ in $(seq 20); do
        probe_is items.queueRepeat.visible True && break 2
        sleep 0.25
    done
done
wait_until 5 probe_is items.queueRepeat.visible True
sleep 1 # the panel slides in, and the probe writes its place again
x=$(probe items.queueRepeat.x); y=$(probe items.queueRepeat.y)
w=$(probe items.queueRepeat.width); h=$(probe items.queueRepeat.height)
xdotool mousemove --window "$win" "$(printf '%.0f' "$(echo "$x + $w / 2" | bc -l)")" \
    "$(printf '%.0f' "$(echo "$y + $h / 2" | bc -l)")" click 1
wait_until 10 probe_is repeat all
xdotool key q
xdotool mousemove 1900 1070 # off the window: the controls fade

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_s() { awk -v t="$(getconf CLK_TCK)" '{printf "%.0f", ($14 + $15) / t}' "/proc/$1/stat"; }
samples=${SOAK_LOG:-$work/samples}
: >"$samples"
start=$SECONDS
cpu0=$(cpu_s "$pid")
last=-1
played=0
total=$((minutes * 60))
echo "soak: ${minutes} min of repeat-all playback, resident memory every 10 s" >&2
while [ $((SECONDS - start)) -le "$total" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "soak: the player ended after $((SECONDS - start)) s" >&2; exit 1; }
    index=$(probe index)
    if [ -n "$index" ] && [ "$index" != "$last" ]; then
        played=$((played + 1))
        last=$index
    fi
    echo "$((SECONDS - start)) $(rss_kb "$pid") ${index:-?}" >>"$samples"
    next=$((start + (($(wc -l <"$samples")) * 10)))
    while [ $SECONDS -lt "$next" ]; do
        # Items change every 15 to 20 s: look at the index between samples too.
        index=$(probe index)
        if [ -n "$index" ] && [ "$index" != "$last" ]; then
            played=$((played + 1))
            last=$index
        fi
        sleep 2
    done
done
cpu=$(($(cpu_s "$pid") - cpu0))
gap=$(python3 - "$probe" <<'EOF'
import json, sys
gaps = json.load(open(sys.argv[1])).get("gaps", [])
print(max((g[1] for g in gaps), default=0))
EOF
)
from=$((minutes >= 30 ? 300 : total / 6))
# The median resident size of one minute of samples from `from`, and of the last minute.
median_rss() { awk -v a="$1" -v b="$2" '$1 >= a && $1 < b {print $2}' "$samples" | sort -n |
    awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
early=$(median_rss "$from" $((from + 60)))
late=$(median_rss $((total - 60)) $((total + 60)))
printf '\nsoak: %s min, %s items played in repeat-all, CPU %s s\n' "$minutes" "$played" "$cpu"
printf '%-34s %10s\n' "resident at $((from / 60)) min (MiB)" "$(awk -v k="$early" 'BEGIN {printf "%.1f", k / 1024}')"
printf '%-34s %10s\n' "resident at the end (MiB)" "$(awk -v k="$late" 'BEGIN {printf "%.1f", k / 1024}')"
printf '%-34s %9s%%   (goal: under 5 %%)\n' "growth" "$(awk -v a="$early" -v b="$late" 'BEGIN {printf "%.2f", (b - a) * 100 / a}')"
printf '%-34s %10s\n' "longest frame gap, last 10 min (ms)" "$gap"
