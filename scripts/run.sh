#!/usr/bin/env bash
# Installs what is missing, builds, and starts Wardlyn. Arguments go to the
# program.
#
# Wardlyn is a desktop program: where there is no display (DISPLAY and
# WAYLAND_DISPLAY unset, no QT_QPA_PLATFORM chosen) its windows could not be
# seen, so this refuses to start it, before installing or building anything,
# unless only options for the terminal are given (--help, --version,
# --set-password, --check, --backup PATH), or WARDLYN_XVFB=1 asks for an
# invisible screen (Xvfb) to run it on anyway.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${WARDLYN_BUILD_DIR:-$here/build}/app/wardlyn"

terminal=false
for argument in "$@"; do
    case "$argument" in
    -h | --help | -v | --version | --set-password | --check | --backup | --backup=*) terminal=true ;;
    esac
done
display=false
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    display=true
fi
if ! $display && ! $terminal && [ "${WARDLYN_XVFB:-}" != 1 ]; then
    cat >&2 <<'MESSAGE'
run.sh: there is no display here (DISPLAY and WAYLAND_DISPLAY are not set), so
Wardlyn's windows could not be seen. Start it in a desktop session, or over
"ssh -X" from one.

Without a display the program still runs at the terminal:
    scripts/run.sh --check            check the database file
    scripts/run.sh --backup PATH      copy it
    scripts/run.sh --set-password     change the start-up password
    scripts/run.sh --help             all the options

To start it anyway on an invisible screen (Xvfb, 1280 x 1024, no window
manager), where nobody can see or use it until Ctrl+C stops it:
    WARDLYN_XVFB=1 scripts/run.sh
MESSAGE
    exit 1
fi

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
if $display || $terminal; then
    exec "$program" "$@"
fi
echo "run.sh: Wardlyn runs on an invisible screen (Xvfb) until it ends; Ctrl+C stops it." >&2
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
