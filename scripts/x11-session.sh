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

# Whether a window manager has announced itself on the root window.
managed() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts the server and, with --wm, the window manager; false (with what
# went wrong in $work/why) when either does not come up. The server picks a
# free display number itself and writes it when it is ready: no race with
# other servers on the machine. Only holders of the cookie may connect.
start_session() {
    export XAUTHORITY="$work/Xauthority"
    local cookie
    cookie=$(mcookie)
    : >"$XAUTHORITY"
    : >"$work/display"
    xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    if ! await test -s "$work/display"; then
        { echo "Xvfb did not start"; cat "$work/xvfb.log"; } >"$work/why"
        return 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
    # The server takes clients once it answers one (on a loaded machine, a
    # moment after it has named its display).
    if ! await xprop -root -len 1 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
        { echo "Xvfb on $DISPLAY takes no clients"; cat "$work/xvfb.log"; } >"$work/why"
        return 1
    fi
    if [ "$mode" = --wm ]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm=$!
        if ! await managed; then
            {
                echo "openbox did not start on $DISPLAY"
                cat "$work/openbox.log"
                kill -0 "$xvfb" 2>/dev/null || echo "(Xvfb had ended)"
                cat "$work/xvfb.log"
            } >"$work/why"
            return 1
        fi
    elif managed; then
        echo "a window manager runs on $DISPLAY, which should have none" >"$work/why"
        return 1
    fi
}

# On a loaded machine a session has been seen not to come up (openbox not
# reaching a server that had just started): a second one is made from the
# start, on a display of its own.
if ! start_session; then
    echo "x11-session: $(head -1 "$work/why"); starting a new session" >&2
    stop "$wm" "$xvfb"
    wm=
    xvfb=
    if ! start_session; then
        cat "$work/why" >&2
        fail "no X session could be started"
    fi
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
