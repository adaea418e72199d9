#!/bin/sh
# Runs a command against a private Xvfb display. -displayfd lets the server
# pick a free display number, so parallel runs never collide.
set -eu
work=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>"$work/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
tries=0
while [ ! -s "$work/display" ] && [ "$tries" -lt 100 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 1
fi
status=0
DISPLAY=":$(cat "$work/display")" "$@" || status=$?
exit "$status"
