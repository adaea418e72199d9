#!/bin/sh
# Runs a command with a proxy named for every scheme in its environment, on a
# free loopback port that QC_TEST_PROXY_PORT tells the tests to listen on.
set -eu
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
proxy="http://127.0.0.1:$port"
export QC_TEST_PROXY_PORT="$port"
export http_proxy="$proxy" https_proxy="$proxy" HTTP_PROXY="$proxy" HTTPS_PROXY="$proxy" all_proxy="$proxy"
unset no_proxy NO_PROXY
exec "$@"
