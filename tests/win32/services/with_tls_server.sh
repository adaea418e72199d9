#!/bin/sh
# Runs a command against a one-connection HTTPS server with a self-signed
# certificate (QC_UNTRUSTED_TLS_URL), then fails if a request came through it.
set -eu
tls="$(cd "$(dirname "$0")/../../net" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$tls/tls_server.py" "$tls/tls/self_signed_cert.pem" "$tls/tls/self_signed_key.pem" >"$work/out" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/out" ] && break
    sleep 0.05
done
port=$(head -n 1 "$work/out")
QC_UNTRUSTED_TLS_URL="https://127.0.0.1:$port/yulu/12.txt" "$@"
wait "$server"
outcome=$(sed -n 2p "$work/out")
case "$outcome" in
"no request"*) ;;
*)
    echo "the client sent a request over an untrusted certificate: $outcome" >&2
    exit 1
    ;;
esac
