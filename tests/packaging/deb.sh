#!/usr/bin/env bash
# The Debian package as a hospital's IT staff meet it: CPack builds it from
# the build folder, it is unpacked into a temporary root, and the program is
# run from there as a user would: --version, a new database file made by the
# program, --check on it, and the sqlite3 shell with the collation extension
# at its installed path. The menu entry and the AppStream entry pass their
# validators; the manual page formats without a warning.
#
#   tests/packaging/deb.sh BUILD_FOLDER DESKTOP_ID
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_FOLDER DESKTOP_ID" >&2; exit 2; }
build=$1
id=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli groff sqlite3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build: configure first"

work=$(mktemp -d "${TMPDIR:-/tmp}/wardlyn-package.XXXXXX")
program=
cleanup() {
    if [ -n "$program" ]; then
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The terminal commands run as at a terminal without a display.
headless() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

step "cpack builds the package"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack did not build the package"
fi
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
deb=${debs[0]}

step "its fields name what the program needs"
[ "$(dpkg-deb --field "$deb" Package)" = wardlyn ] || fail "the package is not named wardlyn"
depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
# Found by dpkg-shlibdeps in the program and the extension, and the SQLite
# driver, which Qt loads as a plugin and which it cannot find.
for need in libqt6widgets6 libqt6sql6 libqt6printsupport6 libqt6core6 libsodium23 libsqlite3-0 \
    libqt6sql6-sqlite; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need: $depends"
done
grep -Eq "(^|, )libqt6sql6-psql( |,|$)" <<<"$recommends" ||
    fail "Recommends lacks the PostgreSQL driver: $recommends"

step "it holds the program, the extension and the desktop files, and nothing else"
root="$work/root"
dpkg-deb -x "$deb" "$root"
expected=(
    usr/bin/wardlyn
    usr/lib/wardlyn/wardlynfold.so
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/man/man1/wardlyn.1.gz
)
sizes=(16 22 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
    fail "the package's files differ from the expected ones (< expected, > in the package)"
[ -x "$root/usr/bin/wardlyn" ] || fail "the program is not executable"

step "each icon is a PNG of its folder's size"
for size in "${sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # The PNG signature, then the IHDR chunk's width and height (big-endian).
    read -r -a bytes <<<"$(od -An -v -tu1 -N24 "$icon" | tr -s ' \n' '  ')"
    [ "${#bytes[@]}" -eq 24 ] && [ "${bytes[*]:0:4}" = "137 80 78 71" ] || fail "$icon is not a PNG"
    width=$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))
    height=$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "$icon is ${width}x$height, not ${size}x$size"
done

step "the menu entry is valid and starts the program with its icon"
desktop="$root/usr/share/applications/$id.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not the installed program"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry does not name the icon $id"

step "the AppStream entry is valid and names the menu entry"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream entry does not launch $id.desktop"

step "the manual page formats without a warning"
warnings=$(zcat "$root/usr/share/man/man1/wardlyn.1.gz" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"

step "the unpacked program tells its version without a display"
version=$(headless "$root/usr/bin/wardlyn" --version)
[[ "$version" =~ ^Wardlyn\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $version"
[ "$version" = "Wardlyn $(dpkg-deb --field "$deb" Version)" ] ||
    fail "--version said $version, the package is $(dpkg-deb --field "$deb" Version)"

step "without a display it says why it shows no window"
status=0
refusal=$(headless "$root/usr/bin/wardlyn" 2>&1) || status=$?
[ "$status" -eq 1 ] && [[ "$refusal" == "Wardlyn needs a display"* ]] ||
    fail "without a display the program ended with $status: $refusal"

step "the unpacked program makes a new database file"
mkdir -p "$work/home"
file="$work/home/ward/Hospital.mdb"
HOME="$work/home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/wardlyn" --database "$file" \
    --settings "$work/home/wardlyn.ini" >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 300); do
    [ -f "$file" ] && break
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    sleep 0.1
done
[ -f "$file" ] || { cat "$work/program.log" >&2; fail "no database file after 30 seconds"; }

step "--check finds the new file sound"
verdict=$(headless "$root/usr/bin/wardlyn" --check --database "$file") ||
    fail "--check ended with $?: $verdict"
[ "$verdict" = "The database file $file is sound." ] || fail "--check said: $verdict"
kill "$program"
wait "$program" 2>/dev/null || true
program=

step "the sqlite3 shell reads the file with the installed extension"
extension="$root/usr/lib/wardlyn/wardlynfold"
answer=$(sqlite3 -bail -cmd ".load $extension" "$file" \
    "INSERT INTO Contact (NAME, CATAGORY) VALUES ('Ärztehaus', 'HOSPITALS');" \
    "SELECT NAME FROM Contact WHERE NAME = 'ärztehaus';" "PRAGMA integrity_check;")
[ "$answer" = $'Ärztehaus\nok' ] || fail "the sqlite3 shell said: $answer"
echo "the package passes"
