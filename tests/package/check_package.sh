#!/usr/bin/env bash
# The Debian package's checks, as a user meets the package:
#   1. lintian reports no error and no warning (its whole report is printed);
#   2. the package holds the expected files; its desktop entry passes desktop-file-validate and its
#      AppStream metadata appstreamcli (with the desktop entry and icons beside it);
#   3. in a clean Debian root, `apt-get install ./PACKAGE` installs it; started from its menu entry
#      (`gio launch` of the installed desktop entry) under Xvfb with openbox, the player plays a clip
#      and takes away the per-user entries an earlier run from a build folder wrote; the thumbnailer
#      makes a PNG through its installed entry; `apt-get remove` leaves nothing of the package.
# The root is made by mmdebstrap from this machine's apt sources with everything the package depends
# on, and kept outside the repository in $KAVRO_PACKAGE_ROOT_CACHE (default
# /var/cache/kavro-player-check), named by a hash of what it holds: a later run with the same
# dependencies downloads nothing. Each run works on an overlay of it, in a private mount namespace,
# so the cached root stays clean. Needs root (chroot, mounts).
# Usage: tests/package/check_package.sh PACKAGE.deb [OUTPUT_FOLDER]   (screenshot and logs go there)
set -euo pipefail
if [ -z "${KAVRO_PACKAGE_CHECK_NS:-}" ]; then
    exec unshare --mount --propagation private env KAVRO_PACKAGE_CHECK_NS=1 "$0" "$@"
fi
deb=$(realpath "$1")
out=$(realpath -m "${2:-$(dirname "$deb")/check}")
mkdir -p "$out"
cache=${KAVRO_PACKAGE_ROOT_CACHE:-/var/cache/kavro-player-check}
work=$(mktemp -d "${TMPDIR:-/tmp}/kavro-package-XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
    done
    # The mounts end with the namespace; the overlay's upper layer is all there is to remove.
    umount -R "$work/root" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
step() { printf 'package check: %s\n' "$*"; }
fail() { printf 'package check: FAILED: %s\n' "$*" >&2; exit 1; }
started=$SECONDS

# 1. lintian.
step "lintian $(basename "$deb")"
lintian --allow-root --display-info --display-experimental --pedantic --fail-on error,warning "$deb" \
    | tee "$out/lintian.txt" || fail "lintian reports errors or warnings (above)"

# 2. What the package holds, and its metadata.
tree=$work/tree
dpkg-deb -x "$deb" "$tree"
(cd "$tree" && find . ! -type d | sed 's|^\./|/|' | sort) >"$work/files"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cat >"$work/expected" <<LIST
/usr/bin/kavro-player
/usr/bin/kavro-thumbnailer
/usr/lib/$multiarch/kavro-player/kavro_player
/usr/lib/$multiarch/kavro-player/libkavro_app.so
/usr/share/applications/kavro-player.desktop
/usr/share/doc/kavro-player/changelog.gz
/usr/share/doc/kavro-player/copyright
/usr/share/icons/hicolor/128x128/apps/kavro-player.png
/usr/share/icons/hicolor/16x16/apps/kavro-player.png
/usr/share/icons/hicolor/22x22/apps/kavro-player.png
/usr/share/icons/hicolor/24x24/apps/kavro-player.png
/usr/share/icons/hicolor/256x256/apps/kavro-player.png
/usr/share/icons/hicolor/32x32/apps/kavro-player.png
/usr/share/icons/hicolor/48x48/apps/kavro-player.png
/usr/share/icons/hicolor/512x512/apps/kavro-player.png
/usr/share/icons/hicolor/64x64/apps/kavro-player.png
/usr/share/icons/hicolor/scalable/apps/kavro-player.svg
/usr/share/man/man1/kavro-player.1.gz
/usr/share/man/man1/kavro-thumbnailer.1.gz
/usr/share/metainfo/com.kavro.player.metainfo.xml
/usr/share/thumbnailers/kavro-thumbnailer.thumbnailer
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected list (- expected, + found)"
[ "$(readlink -f "$tree/usr/bin/kavro-player")" = "$tree/usr/lib/$multiarch/kavro-player/kavro_player" ] ||
    fail "/usr/bin/kavro-player does not lead to the program"
for size in 16 22 24 32 48 64 128 256 512; do
    [ "$(identify -format '%wx%h' "$tree/usr/share/icons/hicolor/${size}x${size}/apps/kavro-player.png")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon has another size"
done
step "desktop-file-validate"
desktop-file-validate "$tree/usr/share/applications/kavro-player.desktop" >"$work/dfv.txt" 2>&1 || true
[ ! -s "$work/dfv.txt" ] || { cat "$work/dfv.txt"; fail "desktop-file-validate"; }
step "appstreamcli validate-tree"
appstreamcli validate-tree --no-net "$tree" | tee "$out/appstream.txt" || fail "appstreamcli validate-tree"
appstreamcli validate --no-net "$tree/usr/share/metainfo/com.kavro.player.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"
man --warnings -l "$tree/usr/share/man/man1/kavro-player.1.gz" "$tree/usr/share/man/man1/kavro-thumbnailer.1.gz" \
    >/dev/null 2>"$work/man.txt" || true
[ ! -s "$work/man.txt" ] || { cat "$work/man.txt"; fail "the manual pages do not format cleanly"; }

# 3. The clean root: the package's dependencies (the first of each alternative), and gio to start the
# menu entry as a desktop does.
mapfile -t includes < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' |
    grep . | sort -u)
includes+=(libglib2.0-bin)
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || fail "no apt sources on this machine"
key=$( { echo "recipe 1 $codename"; printf '%s\n' "${includes[@]}"; cat "${sources[@]}"; } | sha256sum | cut -c1-16)
base=$cache/root-$key
if [ ! -d "$base" ]; then
    step "making the clean root ($cache/root-$key; ${#includes[@]} packages and what they need)"
    mkdir -p "$cache"
    rm -rf "$base.tmp"
    list=$(IFS=,; echo "${includes[*]}")
    mmdebstrap --quiet --variant=apt --include="$list" "$codename" "$base.tmp" "${sources[@]}" \
        >"$out/mmdebstrap.log" 2>&1 || { tail -20 "$out/mmdebstrap.log"; fail "mmdebstrap"; }
    # Only the newest root is kept.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'root-*' ! -name "root-$key.tmp" -exec rm -rf {} +
    mv "$base.tmp" "$base"
fi
step "clean root ready after $((SECONDS - started)) s"

root=$work/root
mkdir -p "$work/upper" "$work/overlay-work" "$root"
mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mount -t tmpfs tmpfs "$root/tmp"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# Everything outside the volatile folders, before the package and after its removal.
system_files() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./root \
        -o -path ./run -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
        -o -print | sort)
}
system_files >"$work/before"

cp "$deb" "$root/root/"
step "apt-get install ./$(basename "$deb")"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "/root/$(basename "$deb")" >"$out/apt-install.log" 2>&1 || { tail -20 "$out/apt-install.log"; fail "apt-get install"; }

# What a run from a build folder leaves in the user's folders.
mkdir -p "$root/root/.local/share/applications" "$root/root/.local/share/thumbnailers"
printf '[Desktop Entry]\nType=Application\nName=KAVRO PLAYER\nExec="/home/dev/kavro/build/kavro_player" %%F\nX-KAVRO-Stamp=/home/dev/kavro/build|1|en\n' \
    >"$root/root/.local/share/applications/kavro-player.desktop"
printf '[Thumbnailer Entry]\nTryExec=/home/dev/kavro/build/kavro-thumbnailer\nExec="/home/dev/kavro/build/kavro-thumbnailer" -s %%s %%i %%o\nMimeType=video/mp4;\n' \
    >"$root/root/.local/share/thumbnailers/kavro-thumbnailer.thumbnailer"

# A clip, made here (the root has no ffmpeg).
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=20" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$root/root/Clip.mkv"

# The display: this machine's Xvfb and openbox, reached from the root through the X socket.
# Xvfb picks a free display and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n 1 "$work/display")
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
mkdir -m 700 "$root/tmp/runtime"

step "gio launch /usr/share/applications/kavro-player.desktop /root/Clip.mkv"
in_root env DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/runtime KAVRO_TEST_PROBE=/tmp/probe.json \
    gio launch /usr/share/applications/kavro-player.desktop /root/Clip.mkv >"$out/player.log" 2>&1 ||
    fail "gio launch"
# The probe (KAVRO_TEST_PROBE) rewrites the player's state every 250 ms: playing, position in seconds.
plays() {
    python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if s["playing"] and s["position"] >= 2 else 1)' \
        "$root/tmp/probe.json" 2>/dev/null
}
playing=""
for _ in $(seq 600); do
    if plays; then playing=yes; break; fi
    sleep 0.1
done
[ -n "$playing" ] || { cat "$out/player.log"; fail "the player did not play the clip (probe: $(cat "$root/tmp/probe.json" 2>/dev/null))"; }
window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Clip - KAVRO PLAYER$' | head -n 1)
[ -n "$window" ] || fail "no window titled \"Clip - KAVRO PLAYER\""
player_pid=$(DISPLAY=$display xdotool getwindowpid "$window")
pids+=("$player_pid")
[ "$(DISPLAY=$display xprop -id "$window" WM_CLASS)" = 'WM_CLASS(STRING) = "kavro-player", "kavro-player"' ] ||
    fail "the window's class is not the desktop entry's: $(DISPLAY=$display xprop -id "$window" WM_CLASS)"
# The picture for people to look at: the pointer over the window brings the controls up.
DISPLAY=$display xdotool mousemove --window "$window" 640 400 sleep 0.6
DISPLAY=$display import -window root "$out/installed-player.png"
step "playing from the menu entry (screenshot $out/installed-player.png)"
# The desktop integration runs beside the start-up: give it a while.
for entry in applications/kavro-player.desktop thumbnailers/kavro-thumbnailer.thumbnailer; do
    for _ in $(seq 100); do [ ! -e "$root/root/.local/share/$entry" ] && break; sleep 0.1; done
    [ ! -e "$root/root/.local/share/$entry" ] || fail "the per-user $entry of a build-folder run is still there"
done
# Closed the way a user closes it: the window manager asks the window to close.
DISPLAY=$display xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 300); do
    [ -z "$(DISPLAY=$display xdotool search --name 'KAVRO PLAYER$' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(DISPLAY=$display xdotool search --name 'KAVRO PLAYER$' 2>/dev/null)" ] || fail "the player did not close"
[ -z "$(find "$root/root/.local/share" -name '*.desktop' -o -name '*.thumbnailer')" ] ||
    fail "the installed player wrote entries of its own: $(find "$root/root/.local/share" -name '*.desktop' -o -name '*.thumbnailer')"

step "the thumbnailer through its installed entry"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/kavro-thumbnailer.thumbnailer")
read -r -a words <<<"$exec_line"
command=()
for word in "${words[@]}"; do
    case $word in %s) command+=(128) ;; %i) command+=(/root/Clip.mkv) ;; %o) command+=(/tmp/thumb.png) ;; *) command+=("$word") ;; esac
done
in_root "${command[@]}" || fail "the thumbnailer's entry ran ${command[*]} and it failed"
[ "$(identify -format '%m %wx%h' "$root/tmp/thumb.png")" = "PNG 128x72" ] ||
    fail "the thumbnail is $(identify -format '%m %wx%h' "$root/tmp/thumb.png" 2>&1), not a 128x72 PNG"

step "apt-get remove kavro-player"
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y kavro-player >"$out/apt-remove.log" 2>&1 ||
    { tail -20 "$out/apt-remove.log"; fail "apt-get remove"; }
system_files >"$work/after"
diff -u "$work/before" "$work/after" >"$work/left" || true
if grep -q '^+[^+]' "$work/left"; then
    grep '^+[^+]' "$work/left"
    fail "apt-get remove left these behind"
fi
if grep -rlsI kavro "$root/usr/share/applications" "$root/usr/share/icons" "$root/usr/share/thumbnailers" \
        "$root/usr/share/metainfo" "$root/var/cache/app-info" 2>/dev/null | grep .; then
    fail "caches still name the package"
fi
[ -z "$(in_root dpkg-query -W -f='${db:Status-Status}' kavro-player 2>/dev/null | grep -v not-installed)" ] ||
    fail "dpkg still knows kavro-player as installed"
step "passed in $((SECONDS - started)) s"
