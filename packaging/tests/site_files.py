"""The committed sample site, as the package and web server tests serve it."""

from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
WWW = REPO / "site" / "www"


def sample_site_files():
    """Every file of site/www by its request path, with its bytes."""
    return {"/" + path.relative_to(WWW).as_posix(): path.read_bytes()
            for path in sorted(WWW.rglob("*")) if path.is_file()}
