#!/bin/sh
# Runs a test program on an X server of its own with two separate screens
# (1280x1024 and 1920x1080, both at 0,0) and a window manager on the first.
set -eu
. "$(dirname "$0")/../support/ownx.sh"
start_x -screen 0 1280x1024x24 -screen 1 1920x1080x24
DISPLAY=$display.0 openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# The manager is in charge once it has named itself on the root window.
for _ in $(seq 100); do
    DISPLAY=$display.0 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
DISPLAY=$display "$@"
