#!/usr/bin/env bash
# Cross-builds qingchuang.exe and its tests with mingw-w64 into BUILD_DIR
# (default: build-windows), then prepares the Wine prefix the tests run in.
# Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" windows
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
# Booting the template takes about ten seconds; ctest's test discovery
# would time out on it.
"$root/scripts/wine-run.sh" "$build_dir/wine"
