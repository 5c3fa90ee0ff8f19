#!/bin/sh
# Runs a test program on an X server of its own with one screen, 1366x768 (the
# size the windows must fit on) unless VUG_SCREEN names another.
set -eu
. "$(dirname "$0")/../support/ownx.sh"
start_x -screen 0 "${VUG_SCREEN:-1366x768}x24"
DISPLAY=$display "$@"
