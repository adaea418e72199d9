#!/usr/bin/env bash
# Builds the Debian package into BUILD_DIR (default: build-package); extra arguments go to
# cmake, such as -DQINGCHUANG_SERVER_URL=https://quotes.example.org/ for an installed copy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-package}"
"$root/scripts/install-deps.sh" package
BUILD_DIR="$build_dir" "$root/scripts/build.sh" -DBUILD_TESTING=OFF "$@"
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir" >/dev/null
ls "$build_dir"/qingchuang_*.deb
