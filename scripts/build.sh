#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Arguments are
# passed on to CMake's configure step, e.g. -DWARDLYN_WERROR=ON.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$here/build" -j"$(nproc)"
