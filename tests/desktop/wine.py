"""The Windows program under Wine on a private display: a Wine prefix of its own per
desktop, and the lookups that differ from the Linux program's. Under Wine every window
of the program has the exe name as its class, message boxes carry a frame where the
main window asks for none, and tray icons are windows of explorer.exe."""

import fcntl
import os
import re
import subprocess
import urllib.parse

from waits import COMMAND_TIMEOUT, run
from xdisplay import Desktop

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PREFIX_TOOL = os.path.join(ROOT, "scripts", "wine-prefix.sh")
PROGRAM_CLASS = '"qingchuang.exe" "qingchuang.exe"'
TRAY_HOST_CLASS = '"explorer.exe" "explorer.exe"'
UNNAMED = "(has no name)"  # how xwininfo shows a window without a title
# Wine draws a box's frame and caption itself: 3 pixels of frame, an 18-pixel caption.
BOX_FRAME = 3
BOX_CAPTION = 18
# _MOTIF_WM_HINTS: its flags say which fields count; the functions a window manager may offer.
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_MINIMIZE = 0x08
MWM_FUNC_CLOSE = 0x20


def wine_major_version():
    """The first number of `wine --version` ("wine-10.0 (Debian 10.0~repack-6)")."""
    version = run(["wine", "--version"], timeout=60).stdout.decode()
    return int(re.match(r"wine-(\d+)", version).group(1))


def prepared_template():
    """The booted prefix that every desktop copies, made once per build tree."""
    template = os.environ["QC_WINE_TEMPLATE"]
    os.makedirs(os.path.dirname(template), exist_ok=True)
    with open(os.path.join(os.path.dirname(template), ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        run([PREFIX_TOOL, "template", template], timeout=120)
    return template


class WineDesktop(Desktop):
    """A desktop whose program runs under Wine, in a prefix of its own, its display at
    `log_pixels` dots per inch (96 is 100 %)."""

    def __init__(self, tray=False, window_manager=False, log_pixels=96, monitors=()):
        # Wine 10 reads a monitor's place only from RandR's CRTCs: through Xinerama (UseXRandR=N) its
        # X11 driver gives every display the position (0, 0) ("Non-primary adapters are unsupported"),
        # and Xvfb has one CRTC however its screen is split.
        self.monitors_as_outputs = bool(monitors) and wine_major_version() >= 10
        self.log_pixels = log_pixels
        super().__init__(tray, window_manager, monitors)

    def _start(self, tray, window_manager):
        # Bare, Wine places its windows itself; under a window manager it leaves them to it.
        self.managed = bool(window_manager)
        # A tray panel of a fixed width, as desktop panels are. One that grows for the icon
        # just docked leaves Wine 8 taking it for as wide as it was before: the icon is
        # clipped to that, is not drawn and gets no clicks for as long as it stays. Under a
        # window manager, which answers the growth with a synthetic ConfigureNotify right
        # after the real one, because Wine keeps only the last of such a pair and ignores
        # synthetic ones on other programs' windows. Bare, because Wine gives the panel a
        # top-level window of its own, made at the panel's size of the moment of docking,
        # and now and then (one docking in six here, more on a busy machine) takes that
        # window's ConfigureNotify for the panel's, after the real one. A user of a growing
        # tray meets that too; the program cannot mend Wine's picture of another program's
        # window.
        self.trayer_width = ("--widthtype", "pixel", "--width", "64")
        super()._start(tray, window_manager)
        prefix = os.path.join(self.root, "wine")
        variant = "managed" if self.managed else "copy"
        run([PREFIX_TOOL, variant, prepared_template(), prefix], timeout=60)
        self.env.update({"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree=;mshtml="})
        if self.log_pixels != 96:
            # The display scale Wine 8 takes, as the user's own setting.
            run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                 "/d", str(self.log_pixels), "/f"], env=self.env, timeout=60)
            run(["wineserver", "-w"], env=self.env, timeout=60)
        if self.monitors and not self.monitors_as_outputs:
            # Wine 8 takes its monitors from RandR's CRTCs, and Xvfb has one however its screen is split;
            # through Xinerama, which the X server answers from RandR's monitors, it sees each.
            run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXRandR", "/d", "N", "/f"],
                env=self.env, timeout=60)
            run(["wineserver", "-w"], env=self.env, timeout=60)
        if self.monitors_as_outputs:
            # Wine 10's desktop process reads the monitors at its start as one of the primary's size, and
            # reads them again from RandR's outputs and CRTCs on RandR's next change notice, which a
            # client's probe of the outputs gives. So: a server and its desktop process that stay for the
            # programs that follow, then a probe, then a Wine process that starts after the desktop
            # process has read them.
            quiet = {"env": self.env, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL,
                     "timeout": 60, "check": True}  # no pipe of ours stays open in what outlives the call
            subprocess.run(["wineserver", "--persistent"], **quiet)
            subprocess.run(["wine", "reg", "query", r"HKCU\Software\Wine"], **quiet)
            self.tool("xrandr")
            subprocess.run(["wine", "reg", "query", r"HKCU\Software\Wine"], **quiet)
        self._server_namespace = None

    def close(self):
        if "WINEPREFIX" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
        super().close()

    def folder_url(self, folder):
        # Wine's drive Z: is the host's root.
        return "file:///Z:" + urllib.parse.quote(folder) + "/"

    def launch_command(self, program, namespace=None):
        # Wine's own services (the adapter list among them) run beside the
        # wineserver, in the network namespace it was started in: a change of
        # namespace starts them anew.
        if namespace is not self._server_namespace:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
            subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=COMMAND_TIMEOUT)
            self._server_namespace = namespace
        command = ["wine", program]
        return command if namespace is None else namespace.command(command)

    def is_dialog(self, window_id):
        """Wine types every window alike, and a frame tells them apart only under a window
        manager (Wine 10 draws an unmanaged box's frame itself and asks X for none). The
        functions Wine offers follow the window's style: the form's window can be minimised,
        a message box cannot."""
        hints = self.tool("xprop", "-id", str(window_id), "_MOTIF_WM_HINTS", check=False)
        if "=" not in hints:
            return False
        flags, functions = (int(value, 16) for value in hints.split("=")[1].split(",")[:2])
        return bool(flags & MWM_HINTS_FUNCTIONS and functions & MWM_FUNC_CLOSE and not functions & MWM_FUNC_MINIMIZE)

    # Wine's box font is small: its Han characters' ink is lower than their cells are wide.
    box_cell_shape = 1.17
    program_class = PROGRAM_CLASS
    menu_name = UNNAMED
    tray_icon_class = TRAY_HOST_CLASS  # Wine's shell draws the icons

    def dialog_body(self, box):
        top = BOX_FRAME + BOX_CAPTION
        return (box.left + BOX_FRAME, box.top + top, box.width - 2 * BOX_FRAME, box.height - top - BOX_FRAME)

    def focus(self, window_id):
        # A managed Wine window becomes active when the window manager hands it the
        # focus (WM_TAKE_FOCUS); X input focus alone leaves keys going elsewhere.
        if self.managed:
            self.tool("xdotool", "windowactivate", "--sync", str(window_id))
        else:
            super().focus(window_id)
