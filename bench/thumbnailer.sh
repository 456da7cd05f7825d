#!/usr/bin/env bash
# Per-file thumbnail time of kavro-thumbnailer against Debian's ffmpegthumbnailer: same clips, same
# size, same invocation (so the load of a shared machine hits both alike). Reported, not asserted;
# the goal is a ratio of at most 1.2.
# Builds what it needs first. Usage: bench/thumbnailer.sh [RUNS] (default $KAVRO_BENCH_RUNS, else 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
thumbnailer=$build/kavro-thumbnailer
runs=${1:-${KAVRO_BENCH_RUNS:-10}}
size=256
"$root/scripts/build" --target kavro-thumbnailer >/dev/null
command -v ffmpegthumbnailer >/dev/null || { echo "missing ffmpegthumbnailer (scripts/setup)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "missing hyperfine (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# H.264 with its default key-frame interval, as most files a user keeps; short and long, 360p and 1080p.
clip() { # name WxH seconds
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=size=$2:rate=25:duration=$3" \
        -f lavfi -i "sine=frequency=440:duration=$3" -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
        -c:a aac -shortest "$work/$1"
}
echo "generating clips in $work ..."
clip short-360p.mp4 640x360 5
clip long-360p.mp4 640x360 300
clip short-1080p.mp4 1920x1080 5
clip long-1080p.mp4 1920x1080 120

printf '\n%-16s %11s %11s %6s   %11s %11s %6s\n' "clip" "kavro" "ffmpegth." "ratio" "kavro cpu" "ffm. cpu" "ratio"
for name in short-360p.mp4 long-360p.mp4 short-1080p.mp4 long-1080p.mp4; do
    in=$work/$name
    hyperfine -N --style none -w 2 -r "$runs" --export-csv "$work/result.csv" \
        "$thumbnailer -s $size $in $work/kavro.png" \
        "ffmpegthumbnailer -s $size -i $in -o $work/reference.png" >/dev/null
    # CSV rows: command,mean,stddev,median,user,system,... in seconds. The median wall time resists
    # stray load; the CPU time (user + system) hardly depends on it.
    kavro=$(awk -F, 'NR==2 {printf "%.0f", $4 * 1000}' "$work/result.csv")
    reference=$(awk -F, 'NR==3 {printf "%.0f", $4 * 1000}' "$work/result.csv")
    kavroCpu=$(awk -F, 'NR==2 {printf "%.0f", ($5 + $6) * 1000}' "$work/result.csv")
    referenceCpu=$(awk -F, 'NR==3 {printf "%.0f", ($5 + $6) * 1000}' "$work/result.csv")
    ratio=$(awk -v a="$kavro" -v b="$reference" 'BEGIN {printf "%.2f", a / b}')
    cpuRatio=$(awk -v a="$kavroCpu" -v b="$referenceCpu" 'BEGIN {printf "%.2f", a / b}')
    printf '%-16s %8s ms %8s ms %6s   %8s ms %8s ms %6s\n' "$name" "$kavro" "$reference" "$ratio" \
        "$kavroCpu" "$referenceCpu" "$cpuRatio"
done
echo
echo "thumbnail size $size; wall: median of $runs runs after 2 warm-up runs; cpu: mean user + system;"
echo "ratio = kavro-thumbnailer / ffmpegthumbnailer (goal: 1.2 at most)"
