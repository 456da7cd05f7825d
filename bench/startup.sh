#!/usr/bin/env bash
# Start-up of kavro_player against mpv (and VLC and Haruna when they are installed) under Xvfb, in
# the same invocation, runs alternating between the programs: process start to the home screen
# drawn (ours: the first frame of the complete home screen; the others: their window mapped) and
# resident memory a second later. Also ours alone: each step of start-up, from the lines the player
# prints with KAVRO_REPORT_FIRST_FRAME. Also the toolkit's floor (bench/quick_window.cpp, an empty
# Qt Quick Controls window in the Material style, none of our code): its first frame drawn and its
# memory, what any window of ours costs before it draws anything of its own. Reported, not asserted;
# the goals are a home screen drawn no later than the quickest window among the others and at most
# mpv's memory.
# Usage: bench/startup.sh [RUNS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-7}}
on_display "$0" "$runs"
"$root/scripts/build" --target kavro_player bench_quick_window >/dev/null
command -v mpv >/dev/null || { echo "missing mpv (scripts/setup)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "missing xdotool (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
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
# colour) and on the first frame of the complete home screen; the phase lines go to $work/phases.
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
    echo "$home $(rss_kb "$pid") $t"
    awk -v s="$start" '$1 == "kavro:" && $2 == "phase" {print $3, $4 - s}' "$work/kavro.err" >>"$work/phases"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# The toolkit's floor: its first frame on screen.
quick_window_once() {
    local start pid t
    start=$(now_ms)
    "$build/bench/bench_quick_window" 2>"$work/quick.err" &
    pid=$!
    poll_while_alive "$pid" "$work/quick.err" grep -q "quick-window: first frame" "$work/quick.err"
    t=$(($(now_ms) - start))
    sleep 1
    echo "$t $(rss_kb "$pid")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# Another player: started with its arguments after the window title to wait for; its window mapped.
# VLC refuses to run as root: as root, the others run as nobody, with a home of their own.
peer_home=$work/peer-home
mkdir -p "$peer_home"
chmod 755 "$work"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown nobody "$peer_home"
    # The display's key, readable by that user.
    if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
        cp "$XAUTHORITY" "$work/xauth" && chmod 644 "$work/xauth"
    fi
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
peer_once() {
    local title=$1 start pid t
    shift 1
    start=$(now_ms)
    "${as_user[@]}" env HOME="$peer_home" XDG_RUNTIME_DIR= XDG_CONFIG_HOME="$peer_home/.config" \
        XDG_DATA_HOME="$peer_home/.local/share" XDG_CACHE_HOME="$peer_home/.cache" \
        XAUTHORITY="$([ -f "$work/xauth" ] && echo "$work/xauth" || echo "${XAUTHORITY:-}")" \
        "$@" >"$work/peer.log" 2>&1 &
    pid=$!
    # Polled: a window that goes away during a search makes xdotool --sync fail with BadWindow.
    poll_while_alive "$pid" "$work/peer.log" xdotool search --onlyvisible --name "$title"
    t=$(($(now_ms) - start))
    sleep 1
    echo "$t $(rss_kb "$pid")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

peers=(mpv)
mpv_once() {
    peer_once '^kavro-bench-mpv$' mpv --no-config --idle=yes --force-window=yes --ao=null --title=kavro-bench-mpv
}
if command -v vlc >/dev/null; then
    peers+=(vlc)
    vlc_once() { peer_once 'VLC media player' vlc -I qt --no-qt-privacy-ask --no-one-instance --aout=dummy; }
fi
if command -v haruna >/dev/null; then
    peers+=(haruna)
    haruna_once() { peer_once 'Haruna' haruna; }
fi

kavro_once >/dev/null # warm the caches (Mesa shaders, libraries)
: >"$work/kavro"; : >"$work/phases"
for p in "${peers[@]}" quick_window; do "${p}_once" >/dev/null; : >"$work/$p"; done
for _ in $(seq "$runs"); do
    kavro_once >>"$work/kavro"
    for p in "${peers[@]}" quick_window; do "${p}_once" >>"$work/$p"; done
done

kh=$(cut -d' ' -f1 "$work/kavro" | median); km=$(cut -d' ' -f2 "$work/kavro" | median)
kt=$(cut -d' ' -f3 "$work/kavro" | median)
printf '\nstart-up, median of %s runs (ours: home screen drawn; the others: window mapped)\n' "$runs"
printf '%-12s %16s %14s %14s %14s\n' "" "window (ms)" "ours / it" "memory (MiB)" "ours / it"
printf '%-12s %16s %14s %14s %14s\n' "kavro" "$kh" "-" "$(awk -v a="$km" 'BEGIN {printf "%.1f", a / 1024}')" "-"
# For the floor below: the quickest window among the others, and mpv's memory.
quickest=""; quickest_name=""; mm=""
for p in "${peers[@]}"; do
    pt=$(cut -d' ' -f1 "$work/$p" | median); pm=$(cut -d' ' -f2 "$work/$p" | median)
    if [ -z "$quickest" ] || [ "$pt" -lt "$quickest" ]; then quickest=$pt; quickest_name=$p; fi
    [ "$p" = mpv ] && mm=$pm
    printf '%-12s %16s %14s %14s %14s\n' "$p" "$pt" "$(awk -v a="$kh" -v b="$pt" 'BEGIN {printf "%.2f", a / b}')" \
        "$(awk -v a="$pm" 'BEGIN {printf "%.1f", a / 1024}')" "$(awk -v a="$km" -v b="$pm" 'BEGIN {printf "%.2f", a / b}')"
done
qt=$(cut -d' ' -f1 "$work/quick_window" | median); qm=$(cut -d' ' -f2 "$work/quick_window" | median)
printf '\nthe toolkit alone: an empty Qt Quick Controls window (Material), first frame drawn\n'
printf '%-12s %16s %14s %14s %14s\n' "quick-window" "$qt" "$(awk -v a="$kh" -v b="$qt" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$qm" 'BEGIN {printf "%.1f", a / 1024}')" "$(awk -v a="$km" -v b="$qm" 'BEGIN {printf "%.2f", a / b}')"
# The floor against the goals.
printf '  its first frame / %s window: %s; its memory / mpv: %s\n' "$quickest_name" \
    "$(awk -v a="$qt" -v b="$quickest" 'BEGIN {printf "%.2f", a / b}')" "$(awk -v a="$qm" -v b="$mm" 'BEGIN {printf "%.2f", a / b}')"
printf '\nkavro start-up steps, median ms from process start\n'
for phase in library-loaded application stores window first-frame-synced root; do
    v=$(awk -v p="$phase" '$1 == p {print $2}' "$work/phases" | median)
    [ -n "$v" ] && printf '  %-22s %6s\n' "$phase" "$v"
done
printf '  %-22s %6s\n' "first frame on screen" "$kt" "home screen drawn" "$kh"
