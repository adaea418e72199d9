#!/bin/sh
# Runs a command in a new network namespace with only loopback up, as on a
# machine whose cable is pulled. Exits 77 (skipped) where namespaces are not
# allowed; without root it tries a user namespace.
set -eu
if unshare -n true 2>/dev/null; then
    flags=-n
elif unshare -rn true 2>/dev/null; then
    flags=-rn
else
    echo "network namespaces are not permitted here" >&2
    exit 77
fi
export QC_LOOPBACK_ONLY_NAMESPACE=1
exec unshare "$flags" sh -c 'ip link set lo up && exec "$@"' sh "$@"
