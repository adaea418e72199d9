#!/bin/sh
# Runs a command in a new network namespace with only loopback up, as on a
# machine whose cable is pulled, and with a name server on 127.0.0.1 that
# never answers (/etc/resolv.conf is bound over in a mount namespace of its
# own). Exits 77 (skipped) where namespaces are not allowed; without root it
# tries a user namespace.
set -eu
if unshare -mn true 2>/dev/null; then
    flags=-mn
elif unshare -rmn true 2>/dev/null; then
    flags=-rmn
else
    echo "network namespaces are not permitted here" >&2
    exit 77
fi
export QC_LOOPBACK_ONLY_NAMESPACE=1
exec unshare "$flags" sh -c '
set -eu
ip link set lo up
conf=$(mktemp)
echo "nameserver 127.0.0.1" >"$conf"
mount --bind "$conf" /etc/resolv.conf
rm -f "$conf"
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
' sh "$@"
