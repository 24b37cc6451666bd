#!/usr/bin/env bash
# Runs a command on a real X server of its own (Xvfb, 1280x1024, 24 bits), on
# Qt's xcb platform, with a small window manager (--wm: openbox) or with none
# (--no-wm, as a kiosk runs the program). The server and the window manager
# end with the command; the exit code is the command's.
#
#   scripts/x11-session.sh --wm build/tests/shell_activation
#   scripts/x11-session.sh --no-wm build/app/wardlyn
#
# Each run has a server of its own, so runs side by side never take the
# activation from each other. A window manager that does not come up, or dies
# before the command ends, fails the run loudly.
set -euo pipefail

usage() {
    echo "usage: $0 --wm|--no-wm COMMAND [ARGUMENTS...]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
mode=$1
shift
case "$mode" in
--wm | --no-wm) ;;
*) usage ;;
esac

fail() {
    echo "x11-session: $*" >&2
    exit 2
}
tools=(Xvfb xauth mcookie xprop)
[ "$mode" = --wm ] && tools+=(openbox)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wardlyn-x11.XXXXXX")
xvfb=
wm=
command=
stop() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || continue
        wait "$pid" 2>/dev/null || true
    done
}
cleanup() {
    stop "$command" "$wm" "$xvfb"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Waits up to 10 seconds for a condition (a command line).
await() {
    local tries=100
    until "$@"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.1
    done
}

# The server picks a free display number itself and writes it when it is
# ready: no race with other servers on the machine. Only holders of the
# cookie may connect.
export XAUTHORITY="$work/Xauthority"
cookie=$(mcookie)
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
if ! await test -s "$work/display"; then
    cat "$work/xvfb.log" >&2
    fail "Xvfb did not start"
fi
number=$(tr -d '[:space:]' <"$work/display")
export DISPLAY=":$number"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
# The server takes clients once it answers one (on a loaded machine, a
# moment after it has named its display).
if ! await xprop -root -len 1 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
    cat "$work/xvfb.log" >&2
    fail "Xvfb on $DISPLAY takes no clients"
fi

# Whether a window manager has announced itself on the root window.
managed() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

if [ "$mode" = --wm ]; then
    # Started again once if it gave up at once (on a loaded machine it has
    # been seen not to reach a server that had just started).
    for attempt in 1 2; do
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm=$!
        await managed && break
        stop "$wm"
        wm=
        if [ $attempt = 2 ]; then
            cat "$work/openbox.log" >&2
            fail "openbox did not start on $DISPLAY"
        fi
    done
else
    managed && fail "a window manager runs on $DISPLAY, which should have none"
fi

export QT_QPA_PLATFORM=xcb
# In the background, so that a stop signal ends it and the server at once.
"$@" &
command=$!
status=0
wait "$command" || status=$?
command=

if [ -n "$wm" ] && ! kill -0 "$wm" 2>/dev/null; then
    cat "$work/openbox.log" >&2
    fail "openbox ended while the command ran"
fi
exit $status
