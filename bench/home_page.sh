#!/usr/bin/env bash
# The home screen with full stores against empty ones, in the same invocation: process start to the
# first frame of the complete home screen (the player prints "kavro: home frame" when
# KAVRO_REPORT_FIRST_FRAME is set) with 40 history entries (files that exist, some that do not,
# links) and 50 saved playlists, against the same start with no history and no playlist. Runs
# alternate between the two so a loaded machine weighs on both alike. Reported, not asserted; the
# goal is under 10 % more time with full stores.
# Usage: bench/home_page.sh [RUNS]   (runs itself under xvfb-run when there is no display)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
runs=${1:-${KAVRO_BENCH_RUNS:-11}}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$runs"
fi
"$root/scripts/build" --target kavro_player >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
export USERPROFILE=$work/profile XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
# A private runtime folder: a player already running must not take these starts over.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$USERPROFILE"/{Videos,Music,Downloads,Desktop} && chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Two data folders: empty, and full. The full one's history names 30 files that exist, 6 that do
# not and 4 links, with positions; 50 playlists of 12 items each.
empty=$work/empty full=$work/full
mkdir -p "$empty/KAVRO PLAYER" "$full/KAVRO PLAYER" "$work/media"
{
    printf '['
    for i in $(seq 1 40); do
        if [ "$i" -le 30 ]; then
            path="$work/media/Episode $i.mkv"
            : >"$path"
        elif [ "$i" -le 36 ]; then
            path="$work/media/gone/Episode $i.mkv"
        else
            path="https://media.example.org/live/$i.m3u8"
        fi
        [ "$i" -gt 1 ] && printf ','
        printf '{"path":"%s","pos":%d,"dur":%d,"at":"2026-01-01T10:%02d:00.000"}' "$path" $((i * 20000)) 1800000 $((60 - i))
    done
    printf ']'
} >"$full/KAVRO PLAYER/history.json"
{
    printf '['
    for p in $(seq 1 50); do
        [ "$p" -gt 1 ] && printf ','
        printf '{"name":"Playlist %d","items":[' "$p"
        for i in $(seq 1 12); do
            [ "$i" -gt 1 ] && printf ','
            printf '"%s/media/Episode %d.mkv"' "$work" "$i"
        done
        printf ']}'
    done
    printf ']'
} >"$full/KAVRO PLAYER/playlists.json"

# One start: the time to the complete home screen's first frame, in ms.
home_once() {
    local data=$1 start pid
    start=$(now_ms)
    APPDATA=$data KAVRO_REPORT_FIRST_FRAME=1 "$build/kavro_player" 2>"$work/kavro.err" &
    pid=$!
    until grep -q "kavro: home frame" "$work/kavro.err" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/kavro.err" >&2; exit 1; }
        sleep 0.005
    done
    echo $(($(now_ms) - start))
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

home_once "$empty" >/dev/null; home_once "$full" >/dev/null # warm the caches (Mesa shaders, libraries)
: >"$work/t-empty"; : >"$work/t-full"
for _ in $(seq "$runs"); do
    home_once "$empty" >>"$work/t-empty"
    home_once "$full" >>"$work/t-full"
done
te=$(median <"$work/t-empty"); tf=$(median <"$work/t-full")
printf '\nhome screen drawn, median of %s runs\n' "$runs"
printf '%-40s %8s ms\n' "empty stores" "$te"
printf '%-40s %8s ms\n' "40 history entries, 50 playlists" "$tf"
awk -v a="$tf" -v b="$te" 'BEGIN { printf "%-40s %8.2fx   (goal: under 1.10x)\n", "full / empty", a / b }'
