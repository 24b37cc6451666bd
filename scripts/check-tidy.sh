#!/usr/bin/env bash
# Runs clang-tidy, with the checks .clang-tidy names, over the program's own
# sources (not the tests and benchmarks), on the compile commands of the
# build in build/ (or WARDLYN_BUILD_DIR). Any finding fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WARDLYN_BUILD_DIR:-$here/build}"
[ -f "$out/compile_commands.json" ] || { echo "check-tidy: build first ($out)" >&2; exit 2; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$out" -j "$(nproc)" -quiet \
    "$here/(app|data|toolkit|beds|movement|billing|records|contacts|shell)/" >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error): " | grep -v "warnings generated" | sort -u >&2
    echo "check-tidy: clang-tidy found the above" >&2
    exit 1
fi
echo "check-tidy: clean"
