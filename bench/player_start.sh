#!/usr/bin/env bash
# Start-of-playback benchmark: PlayerController::openAll (and MediaPlayer::open alone) of a local
# clip to the first position report, against a bare libmpv loadfile to the first time-pos, in one
# process with the rounds interleaved. Builds what it needs first. Usage: bench/player_start.sh [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
"$root/scripts/build" --target player_start_bench >/dev/null
"$build/bench/player_start_bench" "${1:-30}"
