#!/usr/bin/env bash
# Runs the whole suite (scripts/test.sh) in a fresh Debian of the given release, as on a
# newcomer's machine: a minimal tree made by debootstrap from the Debian mirror, this work
# tree copied in (tracked and untracked files, not the ignored ones), and an empty environment.
#   test-in-debian.sh bookworm|trixie [DIR] [-- COMMAND...]
# DIR (default /var/tmp/qingchuang-<release>) is made when it holds no Debian yet and kept
# afterwards, so a second run starts from the packages and builds of the first (remove DIR
# for a run from nothing). COMMAND, run in the copied tree instead of scripts/test.sh,
# checks one stage by hand. Needs root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mirror="http://deb.debian.org/debian"

usage() {
    echo "usage: $0 bookworm|trixie [DIR] [-- COMMAND...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
release="$1"
shift
case "$release" in
bookworm | trixie) ;;
*) usage ;;
esac
tree="/var/tmp/qingchuang-$release"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    tree="$1"
    shift
fi
command=(scripts/test.sh)
if [ $# -gt 0 ]; then
    [ "$1" = "--" ] || usage
    shift
    [ $# -gt 0 ] || usage
    command=("$@")
fi
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
tree="$(mkdir -p "$tree" && cd "$tree" && pwd)"

if [ ! -e "$tree/etc/os-release" ]; then
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
    debootstrap --variant=minbase "$release" "$tree" "$mirror"
    # A tree for tests starts no services from the packages it installs.
    printf '#!/bin/sh\nexit 101\n' >"$tree/usr/sbin/policy-rc.d"
    chmod 755 "$tree/usr/sbin/policy-rc.d"
fi
cp /etc/resolv.conf "$tree/etc/resolv.conf"

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount --recursive --lazy "${mounted[i]}" || echo "$0: could not unmount ${mounted[i]}" >&2
    done
}
trap cleanup EXIT
mount_in() {
    local target="$tree/$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}
# The tree's root a mount point of its own, as a system's is: unshare --mount, which the tests
# use, makes the mounts under / private and fails where / is none.
mount_in "" --bind "$tree"
mount --make-private "$tree"
mount_in proc -t proc proc
mount_in sys -t sysfs sysfs
mount_in dev --rbind /dev
mount --make-rslave "$tree/dev"
mount_in dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in tmp -t tmpfs -o mode=1777 tmpfs
# As systemd-tmpfiles makes it at boot (x11.conf): mutter starts no Xwayland without it.
install -d -m 1777 "$tree/tmp/.X11-unix"
mount_in run -t tmpfs -o mode=755 tmpfs

# A copy rather than a bind mount: the builds inside must not meet this tree's build
# directories. Those of an earlier run inside are kept, so that a second run builds only
# what changed: only a file that differs is written, and so dated now, however old its edit.
copy=/root/qingchuang
dest="$tree$copy"
mkdir -p "$dest"
declare -A wanted=()
while IFS= read -r -d '' file; do
    [ -f "$root/$file" ] || continue
    wanted["./$file"]=1
    if ! cmp -s "$root/$file" "$dest/$file"; then
        mkdir -p "$(dirname "$dest/$file")"
        rm -f "$dest/$file"
        cp --preserve=mode "$root/$file" "$dest/$file"
    fi
done < <(cd "$root" && git ls-files -z --cached --others --exclude-standard)
while IFS= read -r -d '' file; do
    [ -n "${wanted[$file]:-}" ] || rm -f "$dest/$file"
done < <(cd "$dest" && find . -path './build*' -prune -o -type f -print0)

echo "$0: running ${command[*]} in $release at $tree$copy" >&2
chroot "$tree" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    /bin/sh -c 'cd "$0" && exec "$@"' "$copy" "${command[@]}"
