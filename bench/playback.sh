#!/usr/bin/env bash
# Playback cost: CPU time per second of playback of kavro_player (controls hidden) against mpv, both
# in a 1280x720 window under Xvfb (Mesa's software renderer: drawing is CPU time too), for a 1080p
# and a 720p clip, each with and without a sound track, all in this one invocation. mpv picks SDL
# for its picture on a software renderer; it is also timed drawing with OpenGL as the player does
# (mpv-gl, no goal: it tells the cost of OpenGL on this renderer from the player's own). Haruna and
# VLC are timed too when installed (VLC as the user nobody: it refuses to run as root).
# Sound goes to one private PulseAudio server with a null sink for every program, so all of them
# pay for the same audio output (the line "audio output" says which one each program really used).
# CPU time counts the program's own threads only (the X server's copy of each frame is not in it).
# Also shown: the frames each program drew per second, so a program that keeps up with fewer
# pictures is not mistaken for a cheaper one.
# Reported, not asserted; the goal is kavro / mpv at most 1.25 on every line.
# Usage: bench/playback.sh [RUNS]   (runs itself under xvfb-run when there is no display)
# KAVRO_PLAYER=<path> times that kavro_player instead of building and timing this tree's (a copy of
# another build's kavro_player and libkavro_app.so in one folder: before/after comparisons).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-3}}
on_display "$0" "$runs"
player=${KAVRO_PLAYER:-$build/kavro_player}
[ -n "${KAVRO_PLAYER:-}" ] || "$root/scripts/build" --target kavro_player >/dev/null
for tool in mpv xdotool ffmpeg pulseaudio python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
chmod 755 "$work" # the peer run as nobody reads the clips from here
private_dirs "$work"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The sound server: a null sink on a socket every program (nobody too) may use.
export PULSE_SERVER=unix:$work/pulse.socket
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=bench" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" >/dev/null 2>&1 ||
    { echo "the PulseAudio null sink did not start" >&2; exit 1; }
for _ in $(seq 100); do [ -S "$work/pulse.socket" ] && break; sleep 0.05; done
chmod 666 "$work/pulse.socket"

ffmpeg_clip() { # NAME SIZE SOUND(yes|no)
    local sound=(-an)
    [ "$3" = no ] || sound=(-f lavfi -i sine=frequency=440 -c:a aac -shortest)
    ffmpeg -v error -f lavfi -i "testsrc2=size=$2:rate=30" "${sound[@]}" -t 40 \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/$1.mp4"
}
ffmpeg_clip c1080s 1920x1080 yes
ffmpeg_clip c1080 1920x1080 no
ffmpeg_clip c720s 1280x720 yes
ffmpeg_clip c720 1280x720 no
chmod 644 "$work"/*.mp4

settle=6    # seconds after start: the first frame is drawn and idle controls have faded
measure=8   # seconds of playback measured
tck=$(getconf CLK_TCK)
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# cpu_ticks PID: user + system time of the process and its children (the peer run through runuser).
cpu_ticks() {
    local total=0 p
    for p in $1 $(pgrep -P "$1" 2>/dev/null || true); do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# measure PID: CPU milliseconds per second of playback over the measured span.
measure() {
    local start end
    start=$(cpu_ticks "$1")
    sleep "$measure"
    end=$(cpu_ticks "$1")
    awk -v a="$start" -v b="$end" -v t="$tck" -v s="$measure" 'BEGIN {printf "%.0f", (b - a) * 1000 / t / s}'
}

stop() {
    pkill -P "$pid" 2>/dev/null || true # the peer under runuser
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

# Each *_once CLIP prints "CPU-MS-PER-S FRAMES-PER-S" (frames: - when the program does not say).
kavro_once() {
    local win start end r
    # A fresh data folder: the player would otherwise resume each clip where the last run left it.
    rm -rf "$APPDATA" "$XDG_DATA_HOME"
    KAVRO_MPV_LOG=$work/kavro-mpv.$1.log QT_LOGGING_RULES="kavro.video.frames=true" \
        "$player" "$work/$1.mp4" >/dev/null 2>"$work/kavro.err" &
    pid=$!
    win=$(wait_window "^$1 - KAVRO PLAYER\$" "$pid")
    xdotool windowsize "$win" 1280 720
    xdotool mousemove --window "$win" 300 300
    sleep "$settle"
    xdotool mousemove 1900 1070 # off the window: the controls fade while playing
    sleep 1
    start=$(grep -c 'video frame drawn' "$work/kavro.err" || true)
    r=$(measure "$pid")
    end=$(grep -c 'video frame drawn' "$work/kavro.err" || true)
    stop
    echo "$r $(awk -v a="$start" -v b="$end" -v s="$measure" 'BEGIN {printf "%.1f", (b - a) / s}')"
}

# mpv_run NAME CLIP [OPTION...]: one run of mpv with its output in NAME.CLIP.out.
mpv_run() {
    local name=$1 clip=$2 r start end
    shift 2
    mpv --no-config "$@" --geometry=1280x720 --title=kavro-bench-mpv --input-ipc-server="$work/mpv.socket" \
        "$work/$clip.mp4" >"$work/$name.$clip.out" 2>&1 &
    pid=$!
    wait_window '^kavro-bench-mpv$' "$pid" >/dev/null
    sleep $((settle + 1))
    start=$(mpv_frames)
    r=$(measure "$pid")
    end=$(mpv_frames)
    stop
    # frames shown per second of the clip that went by (the queries themselves take a while)
    echo "$r $(awk -v a="$start" -v b="$end" 'BEGIN {split(a, x); split(b, y); if (y[2] > x[2]) printf "%.1f", (y[1] - x[1]) / (y[2] - x[2]); else print "-"}')"
}

mpv_once() { mpv_run mpv "$1"; }
# mpv drawing through OpenGL as the player must, on the same software renderer (mpv itself picks
# SDL there): the same pipeline, so the figure that says what the player's own code costs.
mpv-gl_once() { mpv_run mpv-gl "$1" --vo=gpu --gpu-sw; }

# Frames mpv has put on screen so far (frames played less frames dropped), and the position.
mpv_frames() {
    python3 - "$work/mpv.socket" <<'EOF'
import json, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
f = s.makefile("rw")
def get(name):
    f.write(json.dumps({"command": ["get_property", name]}) + "\n"); f.flush()
    while True:
        reply = json.loads(f.readline())
        if "event" not in reply:
            return reply.get("data") or 0
pos, fps, dropped = get("time-pos"), get("container-fps"), get("frame-drop-count")
print(round(pos * fps) - dropped, pos)
EOF
}

haruna_once() {
    local win r
    haruna "$work/$1.mp4" >/dev/null 2>&1 &
    pid=$!
    win=$(wait_window 'Haruna' "$pid")
    xdotool windowsize "$win" 1280 720
    xdotool mousemove 1900 1070
    sleep $((settle + 1))
    r=$(measure "$pid")
    stop
    echo "$r -"
}

vlc_once() {
    local r
    runuser -u nobody -- env HOME="$work/nobody" XDG_RUNTIME_DIR="$work/nobody" \
        XDG_CONFIG_HOME="$work/nobody" XDG_CACHE_HOME="$work/nobody" XAUTHORITY="$work/xauth" \
        PULSE_SERVER="$PULSE_SERVER" vlc --no-video-title-show --no-qt-privacy-ask --no-embedded-video \
        --width=1280 --height=720 "$work/$1.mp4" >/dev/null 2>&1 &
    pid=$!
    sleep $((settle + 2)) # its video window has no name of its own to wait for
    kill -0 "$pid" 2>/dev/null || { echo "vlc ended early" >&2; return 1; }
    r=$(measure "$pid")
    stop
    echo "$r -"
}

programs=(kavro mpv mpv-gl)
command -v haruna >/dev/null && programs+=(haruna)
if command -v vlc >/dev/null && id nobody >/dev/null 2>&1; then
    programs+=(vlc)
    mkdir -p "$work/nobody" && chown nobody "$work/nobody" && chmod 700 "$work/nobody"
    cp "${XAUTHORITY:-$HOME/.Xauthority}" "$work/xauth" 2>/dev/null || : >"$work/xauth"
    chmod 644 "$work/xauth"
fi

kavro_once c1080s >/dev/null # warm the caches (Mesa shaders, libraries)
clips=(c1080s c1080 c720s c720)
for clip in "${clips[@]}"; do
    for p in "${programs[@]}"; do : >"$work/$p.$clip"; done
done
for _ in $(seq "$runs"); do
    for clip in "${clips[@]}"; do
        for p in "${programs[@]}"; do
            "${p}_once" "$clip" >>"$work/$p.$clip" || echo "- -" >>"$work/$p.$clip"
        done
    done
done

kavro_ao=$(grep -o 'AO: \[[a-z]*\]' "$work/kavro-mpv.c1080s.log" | tail -1 || true)
mpv_ao=$(grep -o 'AO: \[[a-z]*\]' "$work/mpv.c1080s.out" | tail -1 || true)
# mpv takes no OpenGL output on a software renderer unless told to (it falls back to SDL's here);
# the player always draws with OpenGL, so which one mpv used is part of the figure.
mpv_vo=$(grep -o 'VO: \[[a-z_]*\]' "$work/mpv.c1080s.out" | tail -1 || true)
printf '\nplayback, CPU ms per second of playback in a 1280x720 window (median of %s runs), frames drawn per second\n' "$runs"
printf 'audio output: a private PulseAudio null sink for all (kavro %s, mpv %s); controls of kavro hidden\n' \
    "${kavro_ao:-?}" "${mpv_ao:-?}"
printf 'video output: kavro OpenGL through the libmpv render API, mpv %s, mpv-gl its own OpenGL output (--vo=gpu --gpu-sw)\n' \
    "${mpv_vo:-?}"
printf '%-18s' clip
for p in "${programs[@]}"; do printf '%16s' "$p"; done
for p in "${programs[@]:1}"; do printf '%14s' "kavro/$p"; done
printf '\n'
for clip in "${clips[@]}"; do
    case $clip in
    c1080s) label="1080p, sound" ;; c1080) label="1080p, silent" ;;
    c720s) label="720p, sound" ;; c720) label="720p, silent" ;;
    esac
    printf '%-18s' "$label"
    declare -A cpu=()
    for p in "${programs[@]}"; do
        cpu[$p]=$(awk '$1 != "-" {print $1}' "$work/$p.$clip" | median)
        fps=$(awk '$2 != "-" {print $2}' "$work/$p.$clip" | median)
        printf '%16s' "${cpu[$p]:-?} ms ${fps:+@$fps}"
    done
    for p in "${programs[@]:1}"; do
        printf '%14s' "$(awk -v a="${cpu[kavro]:-0}" -v b="${cpu[$p]:-0}" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "?"}')"
    done
    printf '\n'
    unset cpu
done
printf 'goal: kavro/mpv at most 1.25 (mpv-gl: reported only)\n'
