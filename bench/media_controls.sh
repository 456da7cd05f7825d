#!/usr/bin/env bash
# The system's media controls, as a desktop sees them: kavro_player's MPRIS service against mpv with
# Debian's mpv-mpris, all playing the same clips on one private session bus under Xvfb, in this one
# invocation, their timing passes interleaved:
# - a PlayPause call to the PropertiesChanged that carries the new PlaybackStatus (goal: kavro's
#   median at most 0.5x mpv-mpris's, which gathers its changes for 100 ms);
# - a SetPosition call to its Seeked signal, in steady playback (goal: at most 1.0x). Both send
#   Seeked when libmpv restarts playback after the seek, so this times libmpv's seek more than
#   anything of ours: mpv is timed twice, with its own defaults and with the engine options the
#   player sets (precise seeks that decode every frame up to the target, the demuxer cache on disk).
#   All draw with OpenGL on the software renderer, as the player does; the goal is read against
#   mpv's defaults. (Seeks made while the player's controls are shown, just after a pause, wait
#   longer: their frosted panel is drawn by the same software renderer that shares the processor
#   with the decoder.);
# - the violations of the MPRIS specification that our validator (tests/support/mpris_validator)
#   finds in each: kavro_player (goal: 0), mpv with mpv-mpris, VLC (run as the user nobody: it
#   refuses root) and Haruna, when installed.
# Reported, not asserted. Usage: bench/media_controls.sh [ROUNDS]   (runs itself under xvfb-run when
# there is no display; each round times two PlayPause calls and one SetPosition per player)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
rounds=${1:-${KAVRO_BENCH_RUNS:-20}}
on_display "$0" "$rounds"
"$root/scripts/build" --target kavro_player --target kavro_app --target bench_mpris_check >/dev/null
check=$build/bench/bench_mpris_check
for tool in mpv dbus-daemon dbus-send ffmpeg pulseaudio python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done
mpris_script=/usr/lib/mpv-mpris/mpris.so
[ -f "$mpris_script" ] || { echo "missing mpv-mpris (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
chmod 755 "$work" # the peer run as nobody reads the clips and reaches the bus from here
private_dirs "$work"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
pids=()
bus=""
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# One session bus for every player, the user nobody included.
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2>/dev/null &
bus=$!
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done
chmod 666 "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

# The sound server: a null sink on a socket every program (nobody too) may use.
export PULSE_SERVER=unix:$work/pulse.socket
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=bench" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" >/dev/null 2>&1 ||
    { echo "the PulseAudio null sink did not start" >&2; exit 1; }
for _ in $(seq 100); do [ -S "$work/pulse.socket" ] && break; sleep 0.05; done
chmod 666 "$work/pulse.socket"

# The same two clips for everyone, long enough for every seek; the first with tags.
mkdir -p "$work/clips"
ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=25" -f lavfi -i sine=frequency=440 -t 60 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest \
    -metadata title="First clip" -metadata artist="Bench" -metadata album="Clips" "$work/clips/a.mkv"
ffmpeg -v error -i "$work/clips/a.mkv" -c copy -metadata title="Second clip" "$work/clips/b.mkv"
chmod 755 "$work/clips" && chmod 644 "$work/clips"/*.mkv

has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
playing() {
    dbus-send --session --print-reply --dest="$1" /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null | grep -q '"Playing"'
}
# wait_playing NAME PID: the service is on the bus and plays (30 s at most).
wait_playing() {
    for _ in $(seq 600); do
        kill -0 "$2" 2>/dev/null || { echo "$1: the player ended early" >&2; return 1; }
        has_owner "$1" && playing "$1" && return 0
        sleep 0.05
    done
    echo "$1: not on the bus, or not playing" >&2
    return 1
}
stop_all() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    pids=()
}

# kavro_player and the two mpv side by side, so the timing passes can alternate.
"$build/kavro_player" "$work/clips/a.mkv" "$work/clips/b.mkv" >"$work/kavro.log" 2>&1 &
pids+=($!)
kavro_pid=$!
mpv_run() { # LOG-NAME MPV-OPTIONS...
    local name=$1
    shift
    mpv --no-config --script="$mpris_script" --vo=gpu --gpu-sw --force-window=yes \
        --keep-open=yes --really-quiet "$@" "$work/clips/a.mkv" "$work/clips/b.mkv" >"$work/$name.log" 2>&1 &
    pids+=($!)
}
kavro_name=org.mpris.MediaPlayer2.kavro_player
mpv_name=org.mpris.MediaPlayer2.mpv
mpv_run mpv
mpv_pid=$!
wait_playing "$mpv_name" "$mpv_pid"
# The player's engine options (app/services/media_player.cpp) that bear on seeking. The second mpv
# on the bus takes the name with its process id.
mpv_run mpv-engine --hr-seek=yes --hr-seek-framedrop=no --cache=yes --cache-on-disk=yes \
    --demuxer-max-bytes=33554432 --demuxer-max-back-bytes=33554432 --cache-dir="$work"
engine_pid=$!
engine_name=org.mpris.MediaPlayer2.mpv.instance$engine_pid
wait_playing "$kavro_name" "$kavro_pid"
wait_playing "$engine_name" "$engine_pid"

half=$(((rounds + 1) / 2))
for _ in 1 2; do
    "$check" time "$kavro_name" "$half" | sed 's/^/kavro /' >>"$work/samples"
    "$check" time "$mpv_name" "$half" | sed 's/^/mpv /' >>"$work/samples"
    "$check" time "$engine_name" "$half" | sed 's/^/engine /' >>"$work/samples"
done
"$check" check "$kavro_name" >"$work/kavro.violations" || true
"$check" check "$mpv_name" >"$work/mpv.violations" || true
stop_all

# The other peers one after the other, for their violation counts.
# peer NAME SERVICE COMMAND...: runs the peer; once it plays on the bus, the validator's findings
# go to NAME.violations, else its status says why there are none.
peer() {
    local name=$1 service=$2
    shift 2
    "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    if wait_playing "$service" "$!"; then
        "$check" check "$service" >"$work/$name.violations" || true
        echo "" >"$work/$name.status"
    else
        echo "did not come up" >"$work/$name.status"
    fi
    stop_all
}
echo "not installed" >"$work/vlc.status"
if command -v vlc >/dev/null && id nobody >/dev/null 2>&1; then
    mkdir -p "$work/nobody" && chown nobody "$work/nobody" && chmod 700 "$work/nobody"
    # The display's cookie, readable by nobody.
    cp "${XAUTHORITY:-$HOME/.Xauthority}" "$work/xauth" 2>/dev/null || : >"$work/xauth"
    chmod 644 "$work/xauth"
    peer vlc org.mpris.MediaPlayer2.vlc runuser -u nobody -- env HOME="$work/nobody" \
        XDG_RUNTIME_DIR="$work/nobody" XDG_CONFIG_HOME="$work/nobody" XDG_CACHE_HOME="$work/nobody" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" PULSE_SERVER="$PULSE_SERVER" DISPLAY="$DISPLAY" \
        XAUTHORITY="$work/xauth" vlc -I dummy --control=dbus --no-video-title-show "$work/clips/a.mkv" \
        "$work/clips/b.mkv"
fi
echo "not installed" >"$work/haruna.status"
if command -v haruna >/dev/null; then
    peer haruna org.mpris.MediaPlayer2.haruna haruna "$work/clips/a.mkv"
fi

python3 - "$work" <<'EOF'
import statistics, sys
work = sys.argv[1]
status = lambda who: open(f"{work}/{who}.status").read().strip()
samples = {}
for line in open(f"{work}/samples"):
    who, kind, ms = line.split()
    samples.setdefault((who, kind), []).append(float(ms))
def median(who, kind):
    values = samples.get((who, kind), [])
    return (statistics.median(values), len(values)) if values else (float("nan"), 0)
for kind, name, goal in (("PLAYPAUSE", "PlayPause to PlaybackStatus", 0.5), ("SEEKED", "SetPosition to Seeked", 1.0)):
    (k, kn), (m, mn), (e, en) = median("kavro", kind), median("mpv", kind), median("engine", kind)
    print(f"{name:28s} kavro {k:7.1f} ms (n={kn})   mpv-mpris {m:7.1f} ms (n={mn})   "
          f"ratio {k / m:.2f}x   (goal: at most {goal}x)")
    print(f"{'':28s} {'':22s}   mpv-mpris with the player's engine options {e:7.1f} ms (n={en})   ratio {k / e:.2f}x")
def violations(who, status):
    if status:
        return None, status
    lines = [l for l in open(f"{work}/{who}.violations") if l.startswith("VIOLATION ")]
    return len(lines), lines
print("MPRIS violations found by the validator:")
for who, label, status in (("kavro", "kavro_player (goal: 0)", ""), ("mpv", "mpv + mpv-mpris", ""),
                           ("vlc", "VLC (as nobody)", status("vlc")), ("haruna", "Haruna", status("haruna"))):
    count, lines = violations(who, status)
    if count is None:
        print(f"  {label:24s} {lines}")
        continue
    print(f"  {label:24s} {count}")
    for l in lines:
        print(f"      {l[len('VIOLATION '):].rstrip()}")
EOF
