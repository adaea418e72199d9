"""GNOME Shell as the desktop, headless: on X11 over Xvfb, or on Wayland (its default session),
where the program runs through Xwayland. There no X client can move the pointer the user sees:
the shell's own virtual pointer moves it, reached through org.gnome.Shell.Eval, which a small
extension in the test HOME opens by setting the shell's unsafe mode. Screenshots come from the
shell too, as Xwayland has no root window picture."""

import glob
import json
import os
import re
import time

from waits import run, wait_until
from xdisplay import SCREEN_SIZE, Desktop, Shot

EXTENSION = "qingchuang-tests@localhost"
# GNOME Shell 45 made extensions ES modules: it loads no other kind, and older shells load none.
LEGACY_EXTENSION_CODE = """function init() {
    return {enable() { global.context.unsafe_mode = true; }, disable() {}};
}
"""
MODULE_EXTENSION_CODE = """import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class extends Extension {
    enable() { global.context.unsafe_mode = true; }
    disable() {}
}
"""
SHELL = ("org.gnome.Shell", "/org/gnome/Shell")
# The pointer glides in steps no longer than this, as a hand moves it: mutter tells a
# window that the pointer left it only when it passes over the window's edge.
GLIDE_STEP = 10


def shell_version():
    """The major version of the GNOME Shell here: 43 on Debian 12, 48 on Debian 13."""
    answer = run(["gnome-shell", "--version"]).stdout.decode()
    found = re.search(r"GNOME Shell (\d+)", answer)
    if not found:
        raise RuntimeError(f"gnome-shell --version said {answer!r}")
    return int(found.group(1))


class GnomeDesktop(Desktop):
    """GNOME Shell on Wayland (`wayland=True`) or on X11, with its own session and system buses."""

    wayland = False
    # mutter on X11 reads RandR's outputs and CRTCs, and drops the monitors it did not make.
    monitors_as_outputs = True

    def __init__(self, wayland=False, monitors=()):
        self.wayland = wayland
        super().__init__(monitors=monitors)

    def _start(self, tray, window_manager):
        self._prepare()
        home = self.env["HOME"]
        extension_dir = os.path.join(home, ".local", "share", "gnome-shell", "extensions", EXTENSION)
        os.makedirs(extension_dir)
        version = shell_version()
        with open(os.path.join(extension_dir, "metadata.json"), "w") as file:
            json.dump({"uuid": EXTENSION, "name": "tests", "description": "unsafe mode for the tests",
                       "shell-version": [str(version)]}, file)
        with open(os.path.join(extension_dir, "extension.js"), "w") as file:
            file.write(MODULE_EXTENSION_CODE if version >= 45 else LEGACY_EXTENSION_CODE)
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as file:
            file.write(f"[org/gnome/shell]\nenabled-extensions=['{EXTENSION}']\n"
                       "disable-extension-version-validation=true\nwelcome-dialog-last-shown-version='999'\n"
                       # No banners over the top bar's edge ("Logged in as a privileged user").
                       "[org/gnome/desktop/notifications]\nshow-banners=false\n")
        self.env.update({"GSETTINGS_BACKEND": "keyfile", "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                         "XDG_SESSION_TYPE": "wayland" if self.wayland else "x11"})
        self.start_bus("system")
        self.start_bus("session")
        if self.wayland:
            # Side by side, the first the primary, as mutter lays out virtual monitors.
            sizes = [f"{width}x{height}" for _, (_, _, width, height), _ in self.monitors] or [
                f"{SCREEN_SIZE[0]}x{SCREEN_SIZE[1]}"]
            self._spawn(["gnome-shell", "--headless", "--wayland", "--sm-disable",
                         *(option for size in sizes for option in ("--virtual-monitor", size))], "gnome-shell")
            self.display = self.env["DISPLAY"] = wait_until(self._xwayland_display, "Xwayland's display", timeout=30)
            self.env["XAUTHORITY"] = wait_until(
                lambda: next(iter(glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))),
                             None), "Xwayland's authority file")
            self.env["WAYLAND_DISPLAY"] = "wayland-0"
        else:
            self._start_display()
            self._spawn(["gnome-shell", "--x11", "--replace", "--sm-disable"], "gnome-shell")
        wait_until(lambda: "(true, 'true')" in self.shell_eval("global.context.unsafe_mode"),
                   "the shell to answer in unsafe mode", timeout=30)
        self.wait_for_window_manager("gnome-shell")
        # The shell ends its start in its overview, which covers every window.
        wait_until(lambda: "(true, 'false')" in self.shell_eval("Main.layoutManager._startingUp"),
                   "the shell to finish starting", timeout=30)
        self.shell_eval("Main.overview.hide()")
        wait_until(lambda: "(true, 'false')" in self.shell_eval("Main.overview.visible || Main.overview.animationInProgress"),
                   "the overview to close")
        if self.monitors and not self.wayland:
            # mutter lays the monitors out anew at its start, the primary leftmost; a change it did
            # not make, as the user's in the display settings, it keeps.
            self._set_outputs()
            primary = next(rect for _, rect, is_primary in self.monitors if is_primary)
            wait_until(lambda: self._top_bar_on(primary), "the top bar on the primary monitor")
        if self.wayland:
            self.shell_eval("global.qcPointer = imports.gi.Clutter.get_default_backend().get_default_seat()"
                            ".create_virtual_device(imports.gi.Clutter.InputDeviceType.POINTER_DEVICE)")

    def _top_bar_on(self, monitor):
        """Whether mutter's work area of `monitor` starts below the monitor's top, as under its bar."""
        found = re.findall(r"\d+", self.tool("xprop", "-root", "_GTK_WORKAREAS_D0").partition("=")[2])
        areas = [tuple(map(int, found[at:at + 4])) for at in range(0, len(found) - 3, 4)]
        return any(left == monitor[0] and top > monitor[1] for left, top, _, _ in areas)

    def _xwayland_display(self):
        with open(os.path.join(self.root, "gnome-shell.log"), errors="replace") as log:
            found = re.search(r"Using public X11 display (:\d+)", log.read())
        return found and found.group(1)

    def shell_eval(self, code):
        """What the shell answered to the JavaScript code, as gdbus printed it."""
        return self.bus_call(*SHELL, "org.gnome.Shell.Eval", code)

    # -- the compositor's pointer on Wayland

    def _pointer(self, code):
        answer = self.shell_eval(f"const GLib = imports.gi.GLib; const Clutter = imports.gi.Clutter; {code}; true")
        if "(true" not in answer:
            raise AssertionError(f"the shell's virtual pointer did not move: {answer!r}")

    # -- on Wayland, the pointer glides in small relative steps, as a mouse moves it, or jumps
    # straight to the point in one absolute motion, as a tablet or a virtual machine's pointer does

    def glide_mouse(self, x, y):
        self.move_mouse(x, y)

    def jump_mouse(self, x, y):
        self._pointer(f"global.qcPointer.notify_absolute_motion(GLib.get_monotonic_time(), {x}, {y})")
        self._wait_for_pointer_at(x, y)

    def move_mouse(self, x, y):
        if not self.wayland:
            return super().move_mouse(x, y)
        self._pointer(f"const [x0, y0] = global.get_pointer();"
                      f"const n = Math.max(1, Math.ceil(Math.hypot({x} - x0, {y} - y0) / {GLIDE_STEP}));"
                      f"const at = (i, from, to) => Math.round(from + (to - from) * i / n);"
                      f"for (let i = 1; i <= n; i++) global.qcPointer.notify_relative_motion(GLib.get_monotonic_time(),"
                      f"at(i, x0, {x}) - at(i - 1, x0, {x}), at(i, y0, {y}) - at(i - 1, y0, {y}))")
        # Each step reaches the window in order; the last one is where the pointer is,
        # stopped at the screen's edge.
        self._wait_for_pointer_at(x, y)

    def _wait_for_pointer_at(self, x, y):
        width, height = self.screen_size()
        end = f"{min(max(x, 0), width - 1)},{min(max(y, 0), height - 1)}"
        wait_until(lambda: f'"{end}"' in self.shell_eval("global.get_pointer().slice(0, 2).join()"),
                   "the pointer to get there", timeout=3)

    def _button(self, state, button):
        self._pointer(f"global.qcPointer.notify_button(GLib.get_monotonic_time(), {button}, "
                      f"Clutter.ButtonState.{state})")

    def press(self, button=1):
        if not self.wayland:
            return super().press(button)
        self._button("PRESSED", button)

    def release(self, button=1):
        if not self.wayland:
            return super().release(button)
        self._button("RELEASED", button)

    def click(self, x, y, button=1, repeat=1):
        if not self.wayland:
            return super().click(x, y, button, repeat)
        self.move_mouse(x, y)
        for _ in range(repeat):
            self.press(button)
            self.release(button)
            time.sleep(0.06)

    def grab(self, rect):
        if not self.wayland:
            return super().grab(rect)
        x, y, width, height = rect
        path = os.path.join(self.root, "shot.png")
        answer = self.bus_call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                               "org.gnome.Shell.Screenshot.ScreenshotArea", str(x), str(y), str(width), str(height),
                               "false", path)
        if "(true" not in answer:
            raise AssertionError(f"the shell took no screenshot: {answer!r}")
        return Shot(rect, run(["convert", path, "-depth", "8", "rgb:-"]).stdout)
