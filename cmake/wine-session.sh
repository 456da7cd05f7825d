#!/usr/bin/env bash
# One Wine session for the Windows tests: a private prefix under the build folder and a persistent
# wineserver, so each test process starts in a fraction of a second.
set -u
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
start)
    mkdir -p "$WINEPREFIX"
    # The daemons must not hold ctest's output pipe, or the fixture never ends.
    wineserver -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/.kavro-ready" ]; then
        wine wineboot -i </dev/null >/dev/null 2>&1
        touch "$WINEPREFIX/.kavro-ready"
    else
        # Start the prefix's services (services.exe, winedevice, rpcss) here, detached from ctest:
        # started by the first test instead, they would keep that test's output pipe open until
        # the session stops, and ctest would wait for it forever.
        wine wineboot </dev/null >/dev/null 2>&1
    fi
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
exit 0
