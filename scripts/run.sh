#!/usr/bin/env bash
# Sets up everything and starts the widget. Unless QINGCHUANG_SERVER_URL names a quote server,
# it serves the bundled sample site on loopback, on port QINGCHUANG_SITE_PORT (default 8360),
# and the widget reads from there; that server stops when the widget ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" run
# The program alone: the tests and benchmarks are the test script's business. A tree
# configured before, for the tests say, keeps its configuration.
configure=()
[ -f "$build_dir/CMakeCache.txt" ] || configure=(-DBUILD_TESTING=OFF)
BUILD_DIR="$build_dir" TARGET=qingchuang "$root/scripts/build.sh" "${configure[@]}"

if [ -z "${QINGCHUANG_SERVER_URL:-}" ]; then
    port="${QINGCHUANG_SITE_PORT:-8360}"
    site="$(mktemp -d)"
    server=""
    trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$site"' EXIT
    # Built afresh so that the advertisement's link leads to this very server.
    python3 "$root/site/build_site.py" --link "http://127.0.0.1:$port/" "$root/site/quotes.txt" "$site/www"
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site/www" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do
        python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
        sleep 0.1
    done
    export QINGCHUANG_SERVER_URL="http://127.0.0.1:$port/"
fi

# The online check asks a web quote server too, so the widget runs on a machine without
# internet access; set QINGCHUANG_PROBE_URL to check the real network. A folder server
# needs no check.
case "$QINGCHUANG_SERVER_URL" in
[Hh][Tt][Tt][Pp]://* | [Hh][Tt][Tt][Pp][Ss]://*)
    export QINGCHUANG_PROBE_URL="${QINGCHUANG_PROBE_URL:-$QINGCHUANG_SERVER_URL}"
    ;;
esac
"$build_dir/qingchuang"
