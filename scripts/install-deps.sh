#!/usr/bin/env bash
# Installs the Debian packages that one job needs, and nothing more, by the names of the
# release this is (Debian 12 bookworm or 13 trixie):
#   install-deps.sh run              build and run the widget
#   install-deps.sh assets           also redraw its pictures (draw_assets)
#   install-deps.sh package          build the Debian package
#   install-deps.sh windows          cross-build the Windows program and its tests, run them under Wine
#   install-deps.sh windows-package  cross-build the Windows downloads
#   install-deps.sh test             everything the tests need (all of the above and more)
#   install-deps.sh far-link         bench/far_link.py: the widget behind a delay line
# Packages come without their recommendations, and no system service is enabled or started:
# the tests' nginx is unpacked into the build tree instead of installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# Where the releases differ: the clang whose libFuzzer and sanitizer runtimes they ship, and
# the libraries that trixie renamed for its 64-bit time_t (the old names are virtual there,
# and apt installs no virtual package by name).
version="$(. /etc/os-release && echo "${VERSION_ID:-}")"
case "$version" in
12) clang=14 t64="" ;;
13) clang=19 t64=t64 ;;
*)
    echo "$0: Debian 12 or 13 only; /etc/os-release says version '${version}'" >&2
    exit 2
    ;;
esac

build=(cmake ninja-build g++ pkg-config)
run=("${build[@]}" qt6-base-dev libxcb1-dev libcurl4-openssl-dev ca-certificates fonts-wqy-microhei python3
    # Qt's own button texts in the user's language
    qt6-translations-l10n)
# draw_assets writes its JPEGs with libjpeg's own encoder.
assets=("${run[@]}" libjpeg-dev)
# appstream: packaging.cmake asks appstreamcli which lintian overrides the package needs.
package=("${run[@]}" dpkg-dev file appstream)
# Without its recommended libraries Wine has no TLS (GnuTLS), no anti-aliased or CJK-linked
# fonts and an X11 driver without RandR, XInput2 and the cursor and composite extensions.
wine=(wine64 wine fonts-wine "libgnutls30$t64" libfreetype6 libxrandr2 libxrender1 libxcursor1 libxi6
    libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1 libgl1)
# The package targets need makensis, and python3 to build the sample site they carry.
windows_package=("${build[@]}" g++-mingw-w64-x86-64-posix nsis python3)
# Its tests drive the program under Wine on Xvfb displays (with trayer, openbox and icewm),
# inside network namespaces, and install the downloads in a fresh prefix.
desktop=(python3 xvfb xauth xdotool x11-utils x11-xserver-utils xclip imagemagick trayer openbox icewm iproute2 util-linux
    fonts-wqy-microhei
    # Two monitors as a PC has them, an output and a CRTC each, which is all that Wine 10, mutter
    # and xfwm4 read (Xvfb has one output, split into monitors only for RandR 1.5's readers)
    xserver-xorg-core xserver-xorg-video-dummy)
windows=("${windows_package[@]}" googletest "${wine[@]}" "${desktop[@]}")
test=("${package[@]}" "${windows[@]}"
    libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev
    "clang-$clang" "libfuzzer-$clang-dev" "libclang-rt-$clang-dev"
    lintian appstream desktop-file-utils man-db debootstrap
    # the session bus alone, without the system bus's service
    dbus-daemon dbus-bin
    # the second window manager, a StatusNotifier host, and gdbus to look at its items
    haskell-gtk-sni-tray-utils libglib2.0-bin
    # what the unpacked nginx links against
    libpcre2-8-0 "libssl3$t64" zlib1g libcrypt1
    # GNOME Shell, headless on Wayland (with Xwayland) and on X11
    gnome-shell xwayland
    # XFCE's window manager, panel and settings daemon
    xfwm4 xfce4-panel xfconf
    # KDE's window manager; Plasma's shell would bring systemd as init and system services
    kwin-x11
    # the accessibility bus, a client that walks it, and the screen reader whose log the tests read
    at-spi2-core python3-pyatspi orca)

# The far-link benchmark's delay line (vde_switch and wirefilter), its capture of the
# requests, and the widget on Xvfb with the unpacked nginx serving the site.
far_link=("${run[@]}" "${desktop[@]}" vde2 tcpdump iproute2 iputils-ping x11-utils x11-apps
    libpcre2-8-0 "libssl3$t64" zlib1g libcrypt1)

set_name="${1:-test}"
case "$set_name" in
run) packages=("${run[@]}") ;;
assets) packages=("${assets[@]}") ;;
package) packages=("${package[@]}") ;;
windows) packages=("${windows[@]}") ;;
windows-package) packages=("${windows_package[@]}") ;;
test) packages=("${test[@]}") ;;
far-link) packages=("${far_link[@]}") ;;
*)
    echo "usage: $0 run|assets|package|windows|windows-package|test|far-link" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""
update_once() {
    [ -n "$updated" ] || $sudo apt-get update -qq
    updated=yes
}

missing=()
for name in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
    update_once
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The packaging tests and benchmarks serve the site with Debian's nginx and its mime.types,
# from an unpacked copy: installing the package would enable a web server at boot.
if [ "$set_name" = test ] || [ "$set_name" = far-link ]; then
    nginx_root="$root/build-tools/nginx"
    if [ ! -x "$nginx_root/usr/sbin/nginx" ]; then
        update_once
        downloads="$(mktemp -d)"
        (cd "$downloads" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" nginx nginx-common)
        rm -rf "$nginx_root"
        mkdir -p "$nginx_root"
        for deb in "$downloads"/*.deb; do dpkg-deb -x "$deb" "$nginx_root"; done
        rm -rf "$downloads"
    fi
fi
