#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the widget.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libcurl4-openssl-dev libjpeg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    fonts-wqy-microhei
    xvfb xauth xdotool x11-utils xclip imagemagick trayer openbox dbus iproute2 util-linux
    python3
    dpkg-dev file lintian appstream desktop-file-utils man-db nginx debootstrap
    # Qt's own button texts in the user's language
    qt6-translations-l10n
    # the second window manager, a StatusNotifier host, and gdbus to look at its items
    icewm haskell-gtk-sni-tray-utils libglib2.0-bin
    g++-mingw-w64-x86-64-posix wine64 wine googletest
    nsis
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
