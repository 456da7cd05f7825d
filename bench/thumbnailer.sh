#!/usr/bin/env bash
# Per-file thumbnail time of kavro-thumbnailer against Debian's ffmpegthumbnailer: same clips, same
# size, runs of the two programs taken in turn (so the load of a shared machine hits both alike).
# Reported, not asserted; the goal is a ratio of at most 1.0, wall and CPU time.
# Builds what it needs first. Usage: bench/thumbnailer.sh [RUNS] (default $KAVRO_BENCH_RUNS, else 10);
# KAVRO_THUMBNAILER times another build of the program (an older one, to compare).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KAVRO_BUILD_DIR:-$root/build}
thumbnailer=${KAVRO_THUMBNAILER:-$build/kavro-thumbnailer}
runs=${1:-${KAVRO_BENCH_RUNS:-10}}
size=256
"$root/scripts/build" --target kavro-thumbnailer >/dev/null
command -v ffmpegthumbnailer >/dev/null || { echo "missing ffmpegthumbnailer (scripts/setup)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
# H.264 + AAC with x264's usual key-frame interval (10 s at 25 frames/s), as most files a user keeps.
clip() { # name WxH seconds
    ff -f lavfi -i "testsrc2=size=$2:rate=25:duration=$3" -f lavfi -i "sine=frequency=440:duration=$3" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 250 -c:a aac -shortest "$work/$1"
}
# Two hours of 1080p made cheaply: a 10 s group of pictures of one still test picture, with silence,
# encoded once and joined 720 times without re-encoding (about 90 MB). Opening and seeking in its
# index weigh most.
long_clip() { # name
    ff -f lavfi -i "testsrc2=size=1920x1080:rate=1:duration=1" -frames:v 1 "$work/still.png"
    ff -loop 1 -framerate 25 -t 10 -i "$work/still.png" -f lavfi -i "anullsrc=r=48000:cl=stereo" \
        -c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p -g 250 -c:a aac -b:a 32k -t 10 "$work/piece.mp4"
    for ((i = 0; i < 720; i++)); do echo "file 'piece.mp4'"; done >"$work/pieces.txt"
    ff -f concat -safe 0 -i "$work/pieces.txt" -c copy "$work/$1"
    rm "$work/still.png" "$work/piece.mp4" "$work/pieces.txt"
}
echo "generating clips in $work ..."
clip clip-720p.mp4 1280x720 10
clip short-360p.mp4 640x360 5
clip long-360p.mp4 640x360 300
clip short-1080p.mp4 1920x1080 5
clip long-1080p.mp4 1920x1080 120
long_clip long-2h-1080p.mp4
ff -i "$work/long-2h-1080p.mp4" -c copy "$work/long-2h-1080p.mkv"

# Runs both commands in turn, 2 warm-up rounds then RUNS timed ones; prints the medians of wall and
# CPU time (user + system of the child, from wait4) in milliseconds: ours, then the reference.
pair() {
    python3 - "$runs" "$@" <<'EOF'
import os, statistics, subprocess, sys, time
runs, commands = int(sys.argv[1]), [c.split() for c in sys.argv[2:]]
wall, cpu = [[] for _ in commands], [[] for _ in commands]
for round in range(runs + 2):
    for i, argv in enumerate(commands):
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"failed: {' '.join(argv)}")
        if round >= 2:
            wall[i].append(elapsed * 1000)
            cpu[i].append((usage.ru_utime + usage.ru_stime) * 1000)
print(" ".join(f"{statistics.median(w):.1f} {statistics.median(c):.1f}" for w, c in zip(wall, cpu)))
EOF
}

printf '\n%-20s %10s %10s %6s   %10s %10s %6s\n' "clip" "kavro" "ffmpegth." "ratio" "kavro cpu" "ffm. cpu" "ratio"
for name in clip-720p.mp4 short-360p.mp4 long-360p.mp4 short-1080p.mp4 long-1080p.mp4 long-2h-1080p.mp4 \
    long-2h-1080p.mkv; do
    in=$work/$name
    read -r wall cpu refWall refCpu < <(pair "$thumbnailer -s $size $in $work/kavro.png" \
        "ffmpegthumbnailer -s $size -i $in -o $work/reference.png")
    awk -v n="$name" -v w="$wall" -v c="$cpu" -v rw="$refWall" -v rc="$refCpu" 'BEGIN {
        printf "%-20s %7.1f ms %7.1f ms %6.2f   %7.1f ms %7.1f ms %6.2f\n", n, w, rw, w / rw, c, rc, c / rc }'
done
echo
echo "thumbnail size $size; medians of $runs runs after 2 warm-up runs, the two programs in turn;"
echo "cpu = user + system time of the process; ratio = kavro-thumbnailer / ffmpegthumbnailer (goal: 1.0 at most)"
