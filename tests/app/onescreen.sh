#!/bin/sh
# Runs a test program on an X server of its own with one screen, 1366x768 (the
# size the windows must fit on) unless VUG_SCREEN names another.
set -eu
work=$(mktemp -d)
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
Xvfb -displayfd 3 -screen 0 "${VUG_SCREEN:-1366x768}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$(cat "$work/display") "$@"
