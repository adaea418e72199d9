"""The package the build made, for the package tests."""

import os
from pathlib import Path


def built_package():
    found = sorted(Path(os.environ["QC_DEB_DIR"]).glob("qingchuang_*.deb"))
    if len(found) != 1:
        raise RuntimeError(f"expected one package in {os.environ['QC_DEB_DIR']}, found {found}")
    return found[0]
