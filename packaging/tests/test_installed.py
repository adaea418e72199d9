"""The package installed into a fresh Debian: apt brings what it needs, the program from it
runs against the sample site, and removing it leaves nothing behind."""

import os
import shutil
import unittest

from debian_root import DebianRoot
from harness import NEXT_BAR, QUOTE_TEXT, DesktopCase, center
from package import built_package
from site_files import sample_site_files
from waits import wait_until


class InstalledInside:
    """Runs the installed program inside the fresh system; the servers stay out here on
    loopback, which the system shares."""

    def __init__(self, root, desktop_root):
        self.root, self.desktop_root = root, desktop_root

    def command(self, _built_program):
        return self.root.command(["/usr/bin/qingchuang"], self.desktop_root)

    def create(self, make):
        return make()


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("debootstrap"), "needs root and debootstrap")
class InstalledPackage(DesktopCase):
    tray = True
    window_manager = True

    @classmethod
    def setUpClass(cls):
        cls.deb = built_package()
        super().setUpClass()
        cls.root = DebianRoot()
        cls.addClassCleanup(cls.root.close)

    def test_install_run_and_remove(self):
        self.assertFalse(self.root.installed("libqt6widgets6"))
        self.root.install(self.deb)
        for package in ["qingchuang", "libqt6widgets6", "libcurl4", "fonts-wqy-microhei"]:
            self.assertTrue(self.root.installed(package), f"{package} is not installed")
        owned = set(self.root.run("dpkg-query", "-L", "qingchuang").split("\n")) - {""}
        self.assertIn("/usr/bin/qingchuang", owned)

        with self.subTest("the installed program shows a quotation of the sample site"):
            site = sample_site_files()
            program = self.launch(site, InstalledInside(self.root, self.desktop.root))
            program.wait_for_window(timeout=30)
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            wait_until(lambda: any(r.path.startswith("/yulu/c/") for r in self.requests.of("quotes")),
                       "a quotation to be fetched")
            with self.desktop.clipboard_holding("旧的剪贴板内容"):
                quotations = {data.decode("gbk") for path, data in site.items() if path.startswith("/yulu/c/")}
                self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
                wait_until(lambda: self.desktop.clipboard() in quotations, "a quotation of the site copied")
            program.stop()

        self.root.run("apt-get", "remove", "-y", "-q", "qingchuang")
        self.assertEqual(self.root.status("qingchuang"), "not-installed", "dpkg keeps something of it")
        left = owned & self.root.files() - self.root.owned_by_others("qingchuang")
        self.assertEqual(sorted(left), [], "files of the package remain")

        # Once more with its dependencies in place, so that the whole system can be compared.
        before = self.root.files()
        self.root.install(self.deb)
        self.root.run("apt-get", "remove", "-y", "-q", "qingchuang")
        after = self.root.files()
        self.assertEqual((sorted(after - before), sorted(before - after)), ([], []))


if __name__ == "__main__":
    unittest.main()
