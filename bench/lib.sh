# Helpers for the benchmark scripts (sourced, not run).

# The source tree and the build folder the benchmarks time.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}

# on_display SCRIPT ARGS...: without a display, runs the benchmark again under Xvfb, in its place.
on_display() {
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$@"
    fi
}

# median_ms RUNS COMMAND...: the median wall time of the command, in milliseconds.
median_ms() {
    local runs=$1
    shift
    local times=() i start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f\n", v[int((NR + 1) / 2)] / 1000 }'
}

# report NAME OURS_MS REFERENCE_NAME REFERENCE_MS GOAL: one result line with the ratio.
report() {
    awk -v n="$1" -v o="$2" -v rn="$3" -v r="$4" -v g="$5" \
        'BEGIN { printf "%-16s %9.1f ms   %-28s %9.1f ms   ratio %.2fx   (goal: %s)\n", n, o, rn, r, o / r, g }'
}

# private_dirs DIR: the program's data, profile and runtime folders inside DIR, so that no file of
# the user's changes and no player the user runs takes the starts over.
private_dirs() {
    export APPDATA=$1/appdata XDG_DATA_HOME=$1/xdg-data USERPROFILE=$1/profile XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# wait_window PATTERN PID: the id of the first visible window whose name matches; fails when the
# program ends first or no such window comes within 30 s.
wait_window() {
    local id=""
    for _ in $(seq 600); do
        kill -0 "$2" 2>/dev/null || { echo "the program ended early" >&2; return 1; }
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.05
    done
    [ -n "$id" ] || { echo "no window named $1" >&2; return 1; }
    echo "$id"
}
