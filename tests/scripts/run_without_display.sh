#!/usr/bin/env bash
# scripts/run.sh on a machine without a display: the program's windows could
# not be seen, so it refuses at once, before installing or building anything,
# and says what to do instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/wardlyn-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A build folder of its own: a refusal leaves it as empty as it was.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u WARDLYN_XVFB \
    WARDLYN_BUILD_DIR="$work/build" bash "$here/scripts/run.sh" </dev/null \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "run.sh ended with $status, not 1"
[ ! -e "$work/build" ] || fail "run.sh configured a build before refusing"
[ ! -s "$work/out" ] || fail "run.sh printed on standard output: $(cat "$work/out")"
for words in "there is no display" "scripts/run.sh --check" "WARDLYN_XVFB=1 scripts/run.sh" \
    "Ctrl+C stops it"; do
    grep -qF "$words" "$work/err" || fail "the message lacks \"$words\": $(cat "$work/err")"
done
echo "run.sh refuses without a display"
