#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest.
# Arguments are passed on to the configure step (see build.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$@"
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
