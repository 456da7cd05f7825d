#!/usr/bin/env bash
# Hand-off benchmark: latency from the start of a second kavro_player to the item reaching the
# running instance, and the second process's wall time against a do-nothing program, on Linux and
# for the Windows code under Wine. Builds what it needs first. Usage: bench/handoff.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
runs=${1:-${KAVRO_BENCH_RUNS:-40}}
"$root/scripts/build" --target handoff_bench kavro_player kavro_win >/dev/null
"$build/bench/handoff/handoff_bench" "$build/kavro_player" "$runs"
echo
win=$build/win
"$root/cmake/wine-session.sh" start "$win/wineprefix"
trap '"$root/cmake/wine-session.sh" stop "$win/wineprefix"' EXIT
WINEPREFIX=$win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine "$win/bench/handoff_bench_win.exe" "$win/kavro_player.exe" "$win/bench/handoff_noop.exe" "$(( runs / 2 ))"
