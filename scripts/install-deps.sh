#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need;
# the tests on a real X server use Xvfb, openbox, xprop and xdotool; the
# package's test builds a .deb (dpkg-dev) and validates its menu entry,
# AppStream entry and manual page (desktop-file-utils, appstream, groff).
# Packages already present are left alone; nothing is downloaded otherwise.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format clang-tidy
    qt6-base-dev libqt6sql6-sqlite libgl-dev
    libsqlite3-dev libsodium-dev
    sqlite3
    libbenchmark-dev
    xvfb xauth x11-utils openbox xdotool
    dpkg-dev desktop-file-utils appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
