#!/usr/bin/env bash
# Sets up everything, serves the bundled sample quote site on loopback and
# starts the widget against it. The server stops when the widget ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${QINGCHUANG_SITE_PORT:-8360}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/site/www" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    sleep 0.1
done

export QINGCHUANG_SERVER_URL="http://127.0.0.1:$port/"
# The online check asks the sample site too, so the widget runs on a machine
# without internet access; set QINGCHUANG_PROBE_URL to check the real network.
export QINGCHUANG_PROBE_URL="${QINGCHUANG_PROBE_URL:-http://127.0.0.1:$port/}"
"$root/build/qingchuang"
