#!/usr/bin/env bash
# Start of playback: PlayerController::openAll (and MediaPlayer::open alone) of a local clip to the
# first position report, against a bare libmpv loadfile to the first time-pos, in one process with
# the rounds interleaved so that machine noise hits all alike.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bin=${KAVRO_BENCH_BIN:-$(cd "$(dirname "$0")/.." && pwd)/build/bench}/bench_player_start
runs=${KAVRO_BENCH_RUNS:-31}
out=$("$bin" "$runs")
echo "$out" | grep -v '^RESULT'
read -r _ bare facade controller <<<"$(echo "$out" | grep '^RESULT')"
report openAll "$controller" "libmpv loadfile" "$bare" "under 1.10x"
report MediaPlayer::open "$facade" "libmpv loadfile" "$bare" "under 1.10x"
