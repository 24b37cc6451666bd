#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info), or into the
# folder WARDLYN_BUILD_DIR names. Arguments are passed on to CMake's
# configure step, e.g. -DWARDLYN_WERROR=ON. WARDLYN_JOBS caps the parallel
# jobs (all cores by default).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WARDLYN_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$out" -j"${WARDLYN_JOBS:-$(nproc)}"
