"""The package the build made, for the package tests."""

import os
import re
import subprocess
import tempfile
from pathlib import Path


def built_package():
    found = sorted(Path(os.environ["QC_DEB_DIR"]).glob("qingchuang_*.deb"))
    if len(found) != 1:
        raise RuntimeError(f"expected one package in {os.environ['QC_DEB_DIR']}, found {found}")
    return found[0]


def library_packages(deb):
    """The packages that dpkg-shlibdeps names for the libraries of the program in deb, by the
    names this release gives them (libcurl4 on Debian 12, libcurl4t64 on 13)."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["dpkg-deb", "-x", str(deb), scratch], check=True, timeout=60)
        # dpkg-shlibdeps reads the source package's control file, which a CPack build has not.
        Path(scratch, "debian").mkdir()
        Path(scratch, "debian", "control").write_text(
            "Source: qingchuang\n\nPackage: qingchuang\nArchitecture: any\n")
        result = subprocess.run(["dpkg-shlibdeps", "-O", "usr/bin/qingchuang"], cwd=scratch, capture_output=True,
                                text=True, timeout=120, check=True)
    found = re.search(r"^shlibs:Depends=(.*)$", result.stdout, re.MULTILINE)
    if not found:
        raise RuntimeError(f"dpkg-shlibdeps named no libraries: {result.stdout}{result.stderr}")
    return [entry.split()[0] for entry in found.group(1).split(",")]


def library_owner(soname):
    """The package of this system that holds the shared library soname (libcurl.so.4, ...)."""
    multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True,
                               timeout=60, check=True).stdout.strip()
    owners = subprocess.run(["dpkg-query", "-S", f"*/{multiarch}/{soname}"], capture_output=True, text=True,
                            timeout=60, check=True).stdout
    return sorted({line.split(":")[0] for line in owners.splitlines() if line.strip()})[0]
