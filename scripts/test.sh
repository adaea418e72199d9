#!/usr/bin/env bash
# Sets up everything, builds, and runs every test, for Linux and, cross-built
# and under Wine, for Windows; then the Linux unit, network and backend tests,
# and the real program on the desktop, again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
# On a loaded machine a desktop test now and then loses a race with the
# display; a test that fails runs once more, and its first failure stays in
# the log. A fault that is always there still fails. A Windows test, whose
# Wine starts slower and races the display more, gets a third run.
repeat=(--repeat until-pass:2)
wine_repeat=(--repeat until-pass:3)

"$root/scripts/install-deps.sh" test

BUILD_DIR="$root/build" "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600 "${repeat[@]}"

BUILD_DIR="$root/build-windows" "$root/scripts/build-windows.sh"
ctest --test-dir "$root/build-windows" --output-on-failure --parallel "$jobs" --timeout 600 "${wine_repeat[@]}"

BUILD_DIR="$root/build-sanitize" BUILD_TYPE=Debug "$root/scripts/build.sh" -DQC_SANITIZE=ON -DQC_BENCHMARKS=OFF
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs" --timeout 600 -L unit
# Qt and fontconfig keep caches until exit, which the leak checker would report.
ASAN_OPTIONS=detect_leaks=0 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs" --timeout 600 -L 'net|backend|desktop' \
    "${repeat[@]}"
