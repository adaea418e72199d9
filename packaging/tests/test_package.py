"""The Debian package as a packager and a software centre look at it, before it is installed."""

import os
import re
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from loopback import RecordingServer, RequestLog
from package import built_package, library_owner, library_packages

ICON_SIDES = [16, 22, 24, 32, 48, 64, 128, 256]
SCREENSHOT = Path(__file__).resolve().parents[1] / "screenshot.png"


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


def appstream_version():
    found = re.search(r"(\d+)\.(\d+)", run("appstreamcli", "--version").stdout)
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = built_package()
        scratch = tempfile.TemporaryDirectory()
        cls.addClassCleanup(scratch.cleanup)
        cls.root = Path(scratch.name)
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True, timeout=60)

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.deb), name).stdout.strip()

    def test_lintian_finds_no_error_or_warning(self):
        result = run("lintian", "--fail-on", "error,warning", str(self.deb))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_program_is_built_with_debians_hardening(self):
        tags = "hardening-no-relro,hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie"
        result = run("lintian", "--tags", tags, str(self.deb))
        self.assertEqual(result.stdout.strip(), "", "lintian finds the program unhardened")

    def test_package_runs_no_scripts_of_its_own(self):
        # So what dpkg lists is all it puts on a system, and removing it takes all of that away.
        control = Path(tempfile.mkdtemp(dir=self.root))
        subprocess.run(["dpkg-deb", "-e", str(self.deb), str(control)], check=True, timeout=60)
        self.assertEqual(sorted(path.name for path in control.iterdir()), ["control", "md5sums"])

    def test_menu_and_login_entries_and_appstream_data_validate(self):
        entries = [self.root / "usr/share/applications/qingchuang.desktop",
                   self.root / "usr/share/qingchuang/qingchuang-autostart.desktop"]
        for entry in entries:
            with self.subTest(entry.name):
                result = run("desktop-file-validate", str(entry))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertIn("Exec=qingchuang\n", entry.read_text())
        # The screenshot's address is the packager's; the machine that builds may be offline.
        # A folder server is no web site: software centres get none of it.
        metainfo = next((self.root / "usr/share/metainfo").glob("*.metainfo.xml"))
        # AppStream 1.0 warns of the missing web site; 0.16 knows no such warning.
        no_web_site = []
        if '<url type="homepage">' not in metainfo.read_text() and appstream_version() >= (1, 0):
            no_web_site = ["--override=url-homepage-missing=info"]
        result = run("appstreamcli", "validate", "--no-net", *no_web_site, str(metainfo))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>', metainfo.read_text())
        self.assertTrue((self.root / "usr/share/applications" / launchable.group(1)).is_file())

    def test_screenshot_passes_the_validator_where_it_is_published(self):
        # The validator fetches the picture but does not look into it.
        self.assertEqual(png_size(SCREENSHOT), (360, 225), "the screenshot is not one of the widget's window")
        # As a software centre fetches it: from a server in place of the packager's address.
        metainfo = next((self.root / "usr/share/metainfo").glob("*.metainfo.xml"))
        if "<image" not in metainfo.read_text():
            self.skipTest("this build publishes no screenshot (QC_SCREENSHOT_URL)")
        server = RecordingServer("screenshots", {"/screenshot.png": SCREENSHOT.read_bytes(), "/": b"<html></html>"}, RequestLog())
        self.addCleanup(server.stop)
        text = re.sub(r"(<image[^>]*>)[^<]+", rf"\g<1>{server.url}screenshot.png", metainfo.read_text())
        text = re.sub(r'(<url type="homepage">)[^<]+', rf"\g<1>{server.url}", text)
        local = self.root / "local.metainfo.xml"
        local.write_text(text)
        result = run("appstreamcli", "validate", str(local))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("/screenshot.png", [r.path for r in server.log.all()], "the validator fetched no screenshot")

    def test_icon_theme_has_the_icon_at_every_size(self):
        icons = self.root / "usr/share/icons/hicolor"
        found = {path.relative_to(icons).as_posix(): png_size(path) for path in icons.rglob("*.png")}
        self.assertEqual(found, {f"{side}x{side}/apps/qingchuang.png": (side, side) for side in ICON_SIDES})

    def test_program_is_stripped_and_depends_on_its_libraries_and_a_cjk_font(self):
        sections = run("readelf", "-S", "-W", str(self.root / "usr/bin/qingchuang")).stdout
        self.assertFalse(".symtab" in sections or ".debug_info" in sections, "the program is not stripped")
        depends = [alternatives.strip() for alternatives in self.field("Depends").split(",")]
        self.assertIn("fonts-wqy-microhei | fonts-noto-cjk", depends)
        # By the names this release gives the libraries.
        libraries = library_packages(self.deb)
        for soname in ["libQt6Widgets.so.6", "libcurl.so.4", "libc.so.6"]:
            self.assertIn(library_owner(soname), libraries, soname)
        for library in libraries:
            self.assertTrue(any(d.startswith(library + " ") or d == library for d in depends), (library, depends))

    def test_manual_page_names_the_settings_this_build_uses(self):
        page = run("man", "-l", "-Tutf8", str(self.root / "usr/share/man/man1/qingchuang.1.gz"))
        self.assertEqual(page.returncode, 0, page.stderr)
        text = re.sub(r".\x08", "", page.stdout)
        for name in ["QINGCHUANG_SERVER_URL", "QINGCHUANG_PROBE_URL"]:
            self.assertIn(name, text)
        self.assertIn(os.environ["QC_SERVER_URL"], text)
        self.assertIn(os.environ["QC_PROBE_URL"], text)


if __name__ == "__main__":
    unittest.main()
