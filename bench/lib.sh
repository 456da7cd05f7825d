# Helpers for the benchmark scripts (sourced, not run).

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
