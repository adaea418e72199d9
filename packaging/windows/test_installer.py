"""The Windows downloads under Wine, as a user gets them: a silent install for the user
alone, the program started at login and from its Start-menu entry against a loopback
quote server and, with no server set, against the sample site installed beside it, a new
install over a running copy, and a silent uninstall after which nothing of it is left in
the prefix."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile

from harness import NEXT_BAR, QUOTE_TEXT, TITLE, center, quote_site
from loopback import RecordingServer, RequestLog, host_has_network_interface
from site_files import sample_site_files
from waits import COMMAND_TIMEOUT, run, wait_until
from wine import PREFIX_TOOL, WineDesktop, prepared_template
from xdisplay import is_whitish

INSTALLER = os.environ.get("QC_WINDOWS_INSTALLER", "")
ZIP = os.environ.get("QC_WINDOWS_ZIP", "")
ADVERT_LINK = os.environ.get("QC_ADVERT_LINK", "")
SOURCE_LICENCE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                              "LICENSE")
PRODUCT = "晴窗拾句"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\qingchuang"
INSTALL_DIR = r"C:\users\{user}\AppData\Local\Programs\qingchuang"
SHORTCUT = r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\晴窗拾句.lnk"
# Where NSIS's uninstaller runs a copy of itself from, scheduled for deletion at the next
# restart; Windows leaves the emptied folder to the temp cleaner.
UNINSTALLER_COPY = "~nsu"


def is_stripped(exe):
    """A PE file whose COFF header points at no symbol table."""
    with open(exe, "rb") as file:
        data = file.read(4096)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0", f"{exe} is no PE file"
    symbols_at, symbol_count = struct.unpack_from("<II", data, header + 4 + 8)
    return symbols_at == 0 and symbol_count == 0


class Prefix:
    """A fresh Wine prefix on the desktop, copied from the template, and the Windows user in it."""

    def __init__(self, desktop):
        self.path = tempfile.mkdtemp(prefix="prefix-", dir=desktop.root)
        # The desktop's folder is named after the program; paths into it are no trace of the install.
        self.desktop_name = os.path.basename(desktop.root)
        run([PREFIX_TOOL, "copy", prepared_template(), self.path], timeout=60)
        # Wine would mirror Start-menu entries into the host's menus; this is about the Windows side.
        self.env = dict(desktop.env, WINEPREFIX=self.path, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d")
        users = os.path.join(self.path, "drive_c", "users")
        self.user = next(name for name in os.listdir(users) if name != "Public")

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        shutil.rmtree(self.path, ignore_errors=True)

    def unix(self, windows_path):
        relative = windows_path.format(user=self.user)[3:].replace("\\", "/")
        return os.path.join(self.path, "drive_c", relative)

    def windows(self, path):
        return path.format(user=self.user)

    def wine(self, *arguments, check=True, timeout=60):
        """Runs a Wine command to its end. Its output goes to a file, not a pipe: the wineserver
        and programs it starts keep a pipe open long after the command is done."""
        with tempfile.TemporaryFile() as output:
            finished = subprocess.run(["wine", *arguments], env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                      stderr=subprocess.STDOUT, timeout=timeout, check=False)
            output.seek(0)
            finished.stdout = output.read()
        if check and finished.returncode != 0:
            raise AssertionError(f"wine {' '.join(arguments)} ended with {finished.returncode}: {finished.stdout!r}")
        return finished

    def registry_value(self, key, name):
        """The value as `reg query` prints it, or None where there is none."""
        answer = self.wine("reg", "query", key, "/v", name, check=False)
        if answer.returncode != 0:
            return None
        for line in answer.stdout.decode(errors="replace").splitlines():
            fields = line.strip().split(None, 2)
            if len(fields) == 3 and fields[0] == name:
                return fields[2]
        return ""

    def registry_mentions(self):
        """Every line of the user's and the machine's registry that names the program. The
        wineserver writes the registry out when it ends; it keeps non-ASCII as \\x escapes."""
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        escaped = "".join(f"\\x{ord(character):x}" for character in PRODUCT)
        mentions = []
        for hive in ("user.reg", "system.reg"):
            with open(os.path.join(self.path, hive), encoding="utf-8", errors="replace") as file:
                lines = [line.replace(self.desktop_name, "") for line in file]
            mentions += [line for line in lines if "qingchuang" in line.lower() or escaped in line or PRODUCT in line]
        return mentions

    def files(self):
        drive = os.path.join(self.path, "drive_c")
        found = set()
        for directory, subdirectories, names in os.walk(drive):
            for name in subdirectories + names:
                found.add(os.path.relpath(os.path.join(directory, name), drive))
        return found

    def log_in(self):
        """As the next login after a restart: a new wineserver runs the pending deletions and the Run entries."""
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        self.wine("wineboot")


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for download in (INSTALLER, ZIP):
            if not os.path.isfile(download):
                raise RuntimeError(f"QC_WINDOWS_INSTALLER and QC_WINDOWS_ZIP must name the built downloads, "
                                   f"not {download!r}")
        if not host_has_network_interface():
            raise unittest.SkipTest("no network interface is up: the program would find itself offline")
        cls.desktop = WineDesktop(tray=True)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.prefix = Prefix(self.desktop)
        self.addCleanup(self.prefix.close)
        self.requests = RequestLog()
        site = quote_site("1,2", {1: "晴窗拾句，一日一句。", 2: "学而时习之。"})
        quotes = RecordingServer("quotes", site, self.requests)
        self.addCleanup(quotes.stop)
        probe = RecordingServer("probe", {"/": b""}, self.requests)
        self.addCleanup(probe.stop)
        self.prefix.env.update(QINGCHUANG_SERVER_URL=quotes.url, QINGCHUANG_PROBE_URL=probe.url)

    def install(self, *options):
        self.prefix.wine(INSTALLER, "/S", *options)
        self.assertTrue(os.path.isfile(self.prefix.unix(INSTALL_DIR + r"\qingchuang.exe")),
                        "the installer put no qingchuang.exe in place")

    def run_value(self):
        return self.prefix.registry_value(RUN_KEY, "qingchuang")

    def wait_for_program(self, how):
        def started():
            return [w for w in self.desktop.program_windows(TITLE) if not self.desktop.is_dialog(w.id)]
        wait_until(started, f"the installed program's window after {how}", timeout=20)
        wait_until(lambda: any(r.path == "/yulu/bh/x.txt" for r in self.requests.of("quotes")),
                   f"the installed program's first request to the quote server after {how}")

    def test_start_at_login_and_uninstall_while_running_leave_nothing_behind(self):
        before = self.prefix.files()
        self.install("/AUTOSTART")
        install_dir = self.prefix.windows(INSTALL_DIR)
        self.assertEqual(self.run_value(), f'"{install_dir}\\qingchuang.exe"')
        self.assertTrue(os.path.isfile(self.prefix.unix(SHORTCUT)), "no Start-menu entry")
        self.assertEqual(self.prefix.registry_value(UNINSTALL_KEY, "QuietUninstallString"),
                         f'"{install_dir}\\uninstall.exe" /S')
        self.assertTrue(os.path.isfile(self.prefix.unix(INSTALL_DIR + r"\uninstall.exe")))

        # The zip holds what the installer puts in place, byte for byte, the exe stripped.
        installed = self.prefix.unix(INSTALL_DIR)
        with zipfile.ZipFile(ZIP) as archive:
            members = {name.split("/", 1)[1]: archive.read(name) for name in archive.namelist()
                       if not name.endswith("/")}
        expected = {"qingchuang.exe", "README.txt"} | ({"LICENSE.txt"} if os.path.exists(SOURCE_LICENCE) else set())
        self.assertEqual({name for name in members if not name.startswith("www/")}, expected)
        # The sample site, with the advertisement leading nowhere unless the packager named a link.
        site = dict(sample_site_files(), **{"/yulu/tuijian/2.txt": ADVERT_LINK.encode("ascii")})
        self.assertEqual({"/" + name[len("www/"):]: data for name, data in members.items() if name.startswith("www/")},
                         site)
        for name, content in members.items():
            self.assertTrue(os.path.isfile(os.path.join(installed, name)), f"the installer leaves out {name}")
            with open(os.path.join(installed, name), "rb") as file:
                self.assertEqual(file.read(), content, f"the installed {name} differs from the zip's")
        self.assertTrue(is_stripped(os.path.join(installed, "qingchuang.exe")), "the exe carries its symbols")
        for name in expected - {"qingchuang.exe"}:
            self.assertNotRegex(members[name], rb"(?<!\r)\n", f"{name} has a line not ended by CR LF")
        # reg prints through the console's code page, which may not hold the product's name.
        self.assertRegex(self.prefix.registry_value(UNINSTALL_KEY, "Publisher") or "", r"^The .+ \(qingchuang\) developers$",
                         "Settings > Apps would show no publisher")

        self.prefix.log_in()
        self.wait_for_program("a login")

        self.prefix.wine(self.prefix.windows(INSTALL_DIR + r"\uninstall.exe"), "/S")
        wait_until(lambda: not os.path.exists(installed), "the uninstaller to remove the install folder", 30)
        wait_until(lambda: not self.desktop.program_windows(TITLE), "the uninstaller to close the program")
        self.assertFalse(os.path.exists(self.prefix.unix(SHORTCUT)), "the Start-menu entry is left")
        self.assertIsNone(self.run_value(), "the Run entry is left")
        self.assertIsNone(self.prefix.registry_value(UNINSTALL_KEY, "UninstallString"), "the uninstall key is left")

        self.prefix.log_in()
        left = sorted(path for path in self.prefix.files() - before if UNINSTALLER_COPY not in path)
        self.assertEqual(left, [], "files the install left behind")
        self.assertEqual([path for path in self.prefix.files() if UNINSTALLER_COPY in path and os.path.isfile(
            os.path.join(self.prefix.path, "drive_c", path))], [], "the uninstaller's copy outlives a restart")
        self.assertEqual(self.prefix.registry_mentions(), [], "registry entries the install left behind")

    def test_the_menu_entry_starts_the_program_and_a_new_install_closes_it_and_drops_start_at_login(self):
        self.install("/AUTOSTART")
        self.prefix.wine("start", "/unix", self.prefix.unix(SHORTCUT))
        self.wait_for_program("the Start-menu entry")
        self.install()
        # The installer has waited for the copy's process to end; the X server may take a moment more.
        wait_until(lambda: not self.desktop.program_windows(TITLE), "the installer to close the running copy", 5)
        self.assertIsNone(self.run_value(), "start at login was kept though not chosen")

    def test_with_no_server_set_the_installed_program_shows_a_quotation_of_the_sample_site(self):
        self.install()
        del self.prefix.env["QINGCHUANG_SERVER_URL"]
        self.prefix.wine("start", "/unix", self.prefix.unix(SHORTCUT))
        window = wait_until(lambda: next((w for w in self.desktop.program_windows(TITLE)
                                          if not self.desktop.is_dialog(w.id)), None), "the installed program's window")
        left, top, _, _ = self.desktop.geometry(window.id)
        bar_x, bar_y = center(NEXT_BAR)
        self.desktop.click(left + bar_x, top + bar_y)
        text = (left + QUOTE_TEXT[0], top + QUOTE_TEXT[1], QUOTE_TEXT[2], QUOTE_TEXT[3])
        wait_until(lambda: any(map(is_whitish, self.desktop.grab(text).pixels())), "a quotation to be drawn")
        quotations = {data.decode("gbk") for path, data in sample_site_files().items() if path.startswith("/yulu/c/")}
        time.sleep(0.6)  # so the double click is not taken for a continued multi-click
        with self.desktop.clipboard_holding("旧的剪贴板内容"):
            text_x, text_y = center(QUOTE_TEXT)
            self.desktop.click(left + text_x, top + text_y, repeat=2)
            wait_until(lambda: self.desktop.clipboard() in quotations, "a quotation of the sample site copied")
        self.assertEqual(self.requests.of("quotes"), [], "the program asked a web server")
        self.assertEqual(self.requests.of("probe"), [], "the network was checked for reads that never travel")


if __name__ == "__main__":
    unittest.main()
