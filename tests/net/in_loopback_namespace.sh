#!/bin/sh
# Runs a command in a new network namespace with only loopback up, as on a
# machine whose cable is pulled, and with a name server on 127.0.0.1 that
# never answers (/etc/resolv.conf is bound over in a mount namespace of its
# own). Exits 77 (skipped) where namespaces are not allowed; without root it
# tries a user namespace. With --own-name-server the command is to answer the
# queries itself.
set -eu
name_server=silent
if [ "${1:-}" = --own-name-server ]; then
    name_server=own
    shift
fi
if unshare -mn true 2>/dev/null; then
    flags=-mn
elif unshare -rmn true 2>/dev/null; then
    flags=-rmn
else
    echo "network namespaces are not permitted here" >&2
    exit 77
fi
if [ "$name_server" = own ]; then
    export QC_OWN_NAME_SERVER_NAMESPACE=1
else
    export QC_LOOPBACK_ONLY_NAMESPACE=1
fi
exec unshare "$flags" sh -c '
set -eu
ip link set lo up
conf=$(mktemp)
echo "nameserver 127.0.0.1" >"$conf"
mount --bind "$conf" /etc/resolv.conf
rm -f "$conf"
if [ "$0" = own ]; then exec "$@"; fi
# Takes the queries and answers none; it ends with this shell.
python3 -c "
import ctypes, signal, socket
ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
listener.bind((\"127.0.0.1\", 53))
signal.pause()
" &
server=$!
tries=0
until grep -q "0100007F:0035 " /proc/net/udp; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then echo "the silent name server did not start" >&2; exit 1; fi
    sleep 0.05
done
status=0
"$@" || status=$?
kill "$server"
exit "$status"
' "$name_server" "$@"
