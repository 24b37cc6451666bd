#!/usr/bin/env bash
# Installs what is missing, builds, and starts Wardlyn. Arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/app/wardlyn" "$@"
fi
exec "$here/build/app/wardlyn" "$@"
