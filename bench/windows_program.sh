#!/usr/bin/env bash
# The Windows program under Wine against the Linux build, in the same invocation, runs alternating:
# process start to the home screen drawn (the first frame of the complete home screen, from the
# lines KAVRO_REPORT_FIRST_FRAME prints) and resident memory a second later (under Wine, the
# process's memory includes Wine's own libraries); then the second start's hand-off, a start with a
# clip while a player runs, to the end of that start. Also the installer's and the program folder's
# sizes. The Windows program is the one KAVRO-PLAYER-Installation.exe installs, into a fresh prefix.
# Needs the Windows SDK (scripts/windows-sdk). Reported, not asserted.
# Usage: bench/windows_program.sh [RUNS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-${KAVRO_BENCH_RUNS:-5}}
on_display "$0" "$runs"
"$root/scripts/build" >/dev/null
installer=$build/win/KAVRO-PLAYER-Installation.exe
[ -f "$installer" ] || { echo "no $installer: build the Windows SDK first (scripts/windows-sdk)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
private_dirs "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A sound server of the benchmark's own with a null sink, for both builds (Wine's PulseAudio driver
# included): without one, the Linux build's libmpv spawns a server that the next Windows start then
# waits on for seconds.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullsink" \
    --load=module-native-protocol-unix
cleanup() { exec 8>&-; wineserver -k 2>/dev/null || true; pulseaudio --kill 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
wine wineboot -i >/dev/null 2>&1
wine "$installer" /S
# A Windows program that waits, so the prefix's services keep running as Windows' do: once a
# prefix has no program left, Wine ends them, and the next start's COM waits 10 s for RpcSs.
mkfifo "$work/hold"
wine cmd <"$work/hold" >/dev/null 2>&1 &
exec 8>"$work/hold"
exe="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/KAVRO PLAYER/kavro_player.exe"
[ -f "$exe" ] || { echo "the installer put no program at $exe" >&2; exit 1; }
ffmpeg -loglevel error -f lavfi -i testsrc2=size=320x240:rate=25:duration=30 -c:v mpeg4 "$work/clip.mkv"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# start_once COMMAND...: "home-ms rss-kb handoff-ms" of one start of the program, which then gets a
# second start with the clip (the same command and the clip) while it runs.
start_once() {
    local start pid home rss t0 clip name
    name=$1 clip=$2
    shift 2
    start=$(now_ms)
    KAVRO_REPORT_FIRST_FRAME=1 "$@" 2>"$work/err" &
    pid=$!
    until grep -q "kavro: home frame" "$work/err" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/err" >&2; exit 1; }
        sleep 0.005
    done
    home=$(($(now_ms) - start))
    awk -v s="$start" '$1 == "kavro:" && $2 == "phase" {print $3, $4 - s}' "$work/err" >>"$work/phases-$name"
    sleep 1
    rss=$(rss_kb "$pid")
    t0=$(now_ms)
    "$@" "$clip" 2>/dev/null
    echo "$home $rss $(($(now_ms) - t0))"
    # Under Wine the process is ended from inside the prefix: a signal to the wine process leaves
    # its single-instance mutex behind for a while, and the next start would wait on it.
    if [ "$name" = windows ]; then
        wine taskkill /f /im kavro_player.exe >/dev/null 2>&1 || true
    else
        kill "$pid"
    fi
    wait "$pid" 2>/dev/null || true
}

: >"$work/linux"
: >"$work/windows"
for ((i = 0; i < runs; i++)); do
    start_once linux "$work/clip.mkv" "$build/kavro_player" >>"$work/linux"
    # The prefix's own folders for the Windows program, not the Linux build's private ones.
    start_once windows 'Z:'"${work//\//\\}"'\clip.mkv' env -u APPDATA -u USERPROFILE -u XDG_DATA_HOME wine "$exe" \
        >>"$work/windows"
done

for column in 1 2 3; do
    eval "l$column=$(cut -d' ' -f$column "$work/linux" | median)"
    eval "w$column=$(cut -d' ' -f$column "$work/windows" | median)"
done
echo "Windows program under Wine against the Linux build, median of $runs runs each:"
for name in linux windows; do
    printf '%-8s' "$name:"
    for phase in library-loaded application stores window first-frame-synced root; do
        printf ' %s %s' "$phase" "$(awk -v p="$phase" '$1 == p {print $2}' "$work/phases-$name" | median)"
    done
    echo " (ms from the start)"
done
report "home screen" "$w1" "Linux build" "$l1" "reported"
awk -v w="$w2" -v l="$l2" 'BEGIN { printf "%-16s %9.1f MiB  %-28s %9.1f MiB  ratio %.2fx   (Wine included)\n", "memory", w / 1024, "Linux build", l / 1024, w / l }'
report "second start" "$w3" "Linux build" "$l3" "reported"
printf 'installer        %9.1f MiB\n' "$(du -k "$installer" | awk '{print $1 / 1024}')"
printf 'program folder   %9.1f MiB (%s files)\n' "$(du -sk "$build/win/program" | awk '{print $1 / 1024}')" \
    "$(find "$build/win/program" -type f | wc -l)"
