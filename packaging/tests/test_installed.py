"""The package installed into a fresh Debian: apt brings what it needs, the program from it
runs with no settings against the sample site the package installs, and removing it leaves
nothing behind."""

import os
import shutil
import time
import unittest

from debian_root import DebianRoot
from harness import ADVERT_LABEL_ORIGIN, BUILT_IN_SERVER, NEXT_BAR, QUOTE_TEXT, TITLE, DesktopCase, center
from loopback import LoopbackOnlyNamespace, network_namespaces_permitted
from package import built_package, library_owner, library_packages
from site_files import sample_site_files
from waits import wait_until
from xdisplay import is_whitish


class InstalledInside:
    """Runs the installed program inside the fresh system, on a machine whose cable is
    pulled where namespaces are permitted; the servers stay out here."""

    def __init__(self, root, desktop_root, offline):
        self.root, self.desktop_root, self.offline = root, desktop_root, offline

    def command(self, _built_program):
        command = self.root.command(["/usr/bin/qingchuang"], self.desktop_root)
        return command if self.offline is None else self.offline.command(command)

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
        self.assertFalse(self.root.installed(library_owner("libQt6Widgets.so.6")))
        self.root.install(self.deb)
        for package in ["qingchuang", "fonts-wqy-microhei", *library_packages(self.deb)]:
            self.assertTrue(self.root.installed(package), f"{package} is not installed")
        owned = set(self.root.run("dpkg-query", "-L", "qingchuang").split("\n")) - {""}
        self.assertIn("/usr/bin/qingchuang", owned)

        with self.subTest("the installed program, given no settings and no network, shows a quotation of "
                          "its sample site"):
            offline = None
            if network_namespaces_permitted():
                offline = LoopbackOnlyNamespace()
                self.addCleanup(offline.close)
            program = self.launch({}, InstalledInside(self.root, self.desktop.root, offline),
                                  server_url=BUILT_IN_SERVER)
            program.wait_for_window(timeout=30)
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            wait_until(lambda: any(map(is_whitish, self.desktop.grab(program.screen_rect(QUOTE_TEXT)).pixels())),
                       "a quotation to be drawn")
            time.sleep(0.6)  # so the double click is not taken for a continued multi-click
            with self.desktop.clipboard_holding("旧的剪贴板内容"):
                quotations = {data.decode("gbk") for path, data in sample_site_files().items()
                              if path.startswith("/yulu/c/")}
                self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
                wait_until(lambda: self.desktop.clipboard() in quotations, "a quotation of the site copied")
            self.assertEqual(self.requests.of("quotes"), [], "the program asked a web server")
            # The advertisement leads where the packager said, or nowhere.
            program.accept_box(program.wait_for_box(TITLE))
            self.desktop.click(*program.at(ADVERT_LABEL_ORIGIN[0] + 10, ADVERT_LABEL_ORIGIN[1] + 10))
            program.wait_until_input_handled()
            link = os.environ.get("QC_ADVERT_LINK", "")
            self.assertEqual(self.desktop.opened_urls(), [link] if link else [])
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
