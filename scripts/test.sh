#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest: every
# suite on the offscreen platform, and the suites labelled x11 once more on
# real X servers of their own, with a window manager and without one (see
# tests/CMakeLists.txt and scripts/x11-session.sh), and the suites labelled
# server once more on a private PostgreSQL cluster started for the run and
# stopped at its end (scripts/pg-cluster.sh).
# Arguments are passed on to the configure step (see build.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$@"
cd "${WARDLYN_BUILD_DIR:-$here/build}"
cluster="$("$here/scripts/pg-cluster.sh" start)"
eval "$cluster"
trap 'bash "$here/scripts/pg-cluster.sh" stop "$WARDLYN_TEST_CLUSTER"' EXIT
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${WARDLYN_JOBS:-$(nproc)}" --timeout 300
