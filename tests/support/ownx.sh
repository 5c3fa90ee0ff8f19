# Sourced by the runner scripts: start_x starts an X server of the test's own
# with the screens given as Xvfb arguments and sets display; the server, and a
# window manager whose process is in wm, stop when the script exits.
work=$(mktemp -d)
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
start_x() {
    Xvfb -displayfd 3 "$@" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    trap cleanup EXIT
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; exit 1; }
    display=:$(cat "$work/display")
}
