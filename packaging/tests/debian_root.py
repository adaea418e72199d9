"""A fresh minimal Debian made by debootstrap from the mirror this machine's apt uses, to
install the package into as a user's apt would."""

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

# Made and changed by dpkg, apt and the kernel as they run, not installed files.
STATE = ("proc", "dev", "sys", "run", "tmp", "var/cache", "var/lib/apt", "var/lib/dpkg", "var/log")


def host_codename():
    release = Path("/etc/os-release").read_text()
    return re.search(r"^VERSION_CODENAME=(\S+)$", release, re.MULTILINE).group(1)


def host_mirror(codename):
    """The first Debian archive that apt here takes the release from."""
    sources = Path("/etc/apt")
    for path in sorted(sources.glob("sources.list.d/*.sources")):
        for stanza in path.read_text().split("\n\n"):
            fields = dict(re.findall(r"^(\w[\w-]*):\s*(.*)$", stanza, re.MULTILINE))
            if codename in fields.get("Suites", "").split() and "main" in fields.get("Components", "").split():
                return fields["URIs"].split()[0]
    for path in [sources / "sources.list", *sorted(sources.glob("sources.list.d/*.list"))]:
        if path.is_file():
            match = re.search(rf"^deb\s+(?:\[[^]]*\]\s+)?(\S+)\s+{codename}\s.*\bmain\b", path.read_text(), re.MULTILINE)
            if match:
                return match.group(1)
    raise RuntimeError(f"apt here has no Debian archive for {codename}")


class DebianRoot:
    def __init__(self):
        self.path = Path(tempfile.mkdtemp(prefix="qingchuang-debian-"))
        try:
            codename = host_codename()
            self._checked(["debootstrap", "--variant=minbase", codename, str(self.path), host_mirror(codename)],
                          timeout=900)
            self.run("apt-get", "update", "-q", timeout=300)
        except BaseException:
            self.close()
            raise

    def _checked(self, command, timeout):
        result = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive", LC_ALL="C.UTF-8"))
        if result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed with {result.returncode}:\n{result.stdout[-3000:]}"
                                 f"\n{result.stderr[-3000:]}")
        return result.stdout

    def run(self, *command, timeout=120):
        return self._checked(["chroot", str(self.path), *command], timeout)

    def install(self, deb):
        """Installs a package file with what it depends on, as apt does for a user."""
        inside = Path("/tmp") / deb.name
        shutil.copy(deb, self.path / inside.relative_to("/"))
        try:
            self.run("apt-get", "install", "-y", "-q", "--no-install-recommends", str(inside), timeout=900)
        finally:
            (self.path / inside.relative_to("/")).unlink()

    def status(self, package):
        """dpkg's word for the package: "installed", "config-files", "not-installed" (also for
        one it has never heard of), ..."""
        status = subprocess.run(["chroot", str(self.path), "dpkg-query", "-W", "-f", "${db:Status-Status}", package],
                                capture_output=True, text=True, timeout=60)
        return status.stdout or "not-installed"

    def installed(self, package):
        return self.status(package) == "installed"

    def owned_by_others(self, package):
        """Every path that the packages dpkg knows, but package, have put in place."""
        lists = Path(self.path, "var/lib/dpkg/info").glob("*.list")
        return {line for path in lists if path.stem.split(":")[0] != package
                for line in path.read_text().splitlines()}

    def files(self):
        """Every path of the system outside the state of its package tools, as seen from inside."""
        found = set()
        for directory, subdirectories, names in os.walk(self.path):
            inside = "/" + os.path.relpath(directory, self.path).removeprefix(".").lstrip("/")
            subdirectories[:] = [d for d in subdirectories
                                 if os.path.join(inside, d).lstrip("/") not in STATE]
            found.update(os.path.join(inside, name) for name in names + subdirectories)
        return found

    def command(self, command, shared_directory):
        """command run inside, with shared_directory of this machine at the same place there,
        and the X server's sockets, which a network namespace of its own reaches only by
        their files. The mounts live in a mount namespace of their own and end with the
        command."""
        script = ('mkdir -p "$1$2" && mount --bind "$2" "$1$2" && mount -t proc proc "$1/proc" '
                  '&& { [ ! -d /tmp/.X11-unix ] || { mkdir -p "$1/tmp/.X11-unix" '
                  '&& mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"; }; } '
                  '&& root="$1" && shift 2 && exec chroot "$root" "$@"')
        return ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                str(self.path), shared_directory, *command]

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)
