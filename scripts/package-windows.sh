#!/usr/bin/env bash
# Cross-builds qingchuang.exe and makes the Windows downloads from it in BUILD_DIR
# (default: build-package-windows): packages/qingchuang-VERSION-windows-x64.zip and
# packages/qingchuang-VERSION-windows-x64-setup.exe. Extra arguments go to cmake, such as
# -DQINGCHUANG_SERVER_URL=https://quotes.example.org/ for the copies it makes; JOBS caps the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-package-windows}"
"$root/scripts/install-deps.sh" windows-package
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target windows_packages
ls "$build_dir"/packages/qingchuang-*-windows-x64*
