"""A private X display: Xvfb, optionally a tray host (trayer, or a StatusNotifier host
on a private session bus) and a window manager, the environment a program runs in there, and xdotool, xwininfo, xclip and
ImageMagick's import to look at it and drive it. close() ends everything started."""

import contextlib
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import urllib.parse
from dataclasses import dataclass, replace

from waits import COMMAND_TIMEOUT, run, stop_process, wait_until

SCREEN_SIZE = (1920, 1080)
PROGRAM_CLASS = '"qingchuang" "qingchuang"'  # WM_CLASS as xwininfo prints it


class Shot:
    """An RGB screenshot of a screen rectangle."""

    def __init__(self, rect, data):
        self.x, self.y, self.width, self.height = rect
        self.data = data

    def pixel(self, x, y):
        """The colour at a screen position inside the shot."""
        at = ((y - self.y) * self.width + (x - self.x)) * 3
        return tuple(self.data[at:at + 3])

    def pixels(self):
        for at in range(0, len(self.data), 3):
            yield tuple(self.data[at:at + 3])

    def row(self, y):
        return [self.pixel(x, y) for x in range(self.x, self.x + self.width)]


def is_whitish(colour):
    return min(colour) >= 200


def is_blackish(colour):
    return max(colour) <= 70


def longest_run(colours, accept):
    best = current = 0
    for colour in colours:
        current = current + 1 if accept(colour) else 0
        best = max(best, current)
    return best


@dataclass(frozen=True)
class XWindow:
    id: int
    depth: int
    name: str
    wm_class: str
    width: int
    height: int
    left: int
    top: int


def _placed(xwininfo_output):
    """(left, top, width, height) from what xwininfo -id printed."""
    value = {key: int(re.search(rf"{key}:\s+(-?\d+)", xwininfo_output).group(1))
             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"])


_TREE_LINE = re.compile(
    r"^(?P<indent>\s*)(?P<id>0x[0-9a-f]+) (?P<name>.*?): \((?P<cls>.*?)\)\s+"
    r"(?P<w>\d+)x(?P<h>\d+)\+-?\d+\+-?\d+\s+\+(?P<x>-?\d+)\+(?P<y>-?\d+)\s*$")


# How each window manager the tests use is started; True means the first.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "icewm": ["icewm"],
}


# Xorg on its dummy driver, which has 16 RandR outputs, each with a CRTC: a frame buffer as large as
# all monitors together, no input devices but XTEST's, no console switching.
DUMMY_XORG_CONFIG = """Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam {video_ram}
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {width} {height}
    EndSubSection
EndSection
"""


# A session bus of the desktop's own, which starts no services.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
"""
WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")


class Desktop:
    """A private Xvfb display, optionally with a tray host (True or "trayer" for
    trayer's XEmbed tray, "sni" for a StatusNotifier host) and a window manager (a
    name of WINDOW_MANAGERS, or True for openbox), and the environment the program
    runs in."""

    def __init__(self, tray=False, window_manager=False, monitors=()):
        self.monitors = monitors
        self._processes = []
        self.root = tempfile.mkdtemp(prefix="qingchuang-desktop-")
        try:
            self._start(tray, window_manager)
        except BaseException:
            self.close()
            raise

    def _start(self, tray, window_manager):
        self._prepare()
        self._start_display()
        if tray == "sni":
            self._start_status_notifier_host()
        elif tray:
            self.start_trayer()
        if window_manager:
            name = "openbox" if window_manager is True else window_manager
            self._spawn(WINDOW_MANAGERS[name], name)
            self.wait_for_window_manager(name)

    def wait_for_window_manager(self, name, timeout=10.0):
        wait_until(lambda: run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               check=False).stdout.startswith(b"_NET_SUPPORTING_WM_CHECK(WINDOW)"),
                   f"{name} to manage the screen", timeout)

    def _prepare(self):
        """The directories and the environment that the desktop and the program run in."""
        home = os.path.join(self.root, "home")
        runtime_dir = os.path.join(self.root, "runtime")
        bin_dir = os.path.join(self.root, "bin")
        for directory in (home, runtime_dir, bin_dir):
            os.makedirs(directory, mode=0o700)
        os.chmod(runtime_dir, 0o700)
        self.opened_log = os.path.join(self.root, "opened.txt")
        fake_open = os.path.join(bin_dir, "xdg-open")
        with open(fake_open, "w") as script:
            script.write('#!/bin/sh\nprintf "%s\\n" "$*" >> "$QC_OPENED_LOG"\n')
        os.chmod(fake_open, 0o755)

        # Nothing of the caller's session leaks in: no proxies, no Qt or XDG settings.
        self.env = {name: value for name, value in os.environ.items()
                    if not name.lower().endswith("_proxy") and not name.startswith(("QT_", "XDG_", "WAYLAND"))
                    and name not in ("BROWSER", "DESKTOP_SESSION", "QINGCHUANG_SERVER_URL", "QINGCHUANG_PROBE_URL")}
        self.env.update({
            "XDG_RUNTIME_DIR": runtime_dir,
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "QC_OPENED_LOG": self.opened_log,
            "LANG": "C.UTF-8",
            "ICEWM_PRIVCFG": os.path.join(home, ".icewm"),
        })

    # trayer's panel grows with its icons.
    trayer_width = ("--widthtype", "request")

    def start_trayer(self):
        self._spawn(["trayer", "--edge", "bottom", "--align", "right", *self.trayer_width,
                     "--height", "32", "--transparent", "false"], "trayer")
        wait_until(lambda: self._tray_panel(), "trayer's panel")

    def start_bus(self, kind="session"):
        """A bus of the desktop's own; its address goes into the environment."""
        socket = os.path.join(self.root, f"{kind}-bus")
        config = os.path.join(self.root, f"{kind}-bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(socket=socket).replace("<type>session</type>", f"<type>{kind}</type>"))
        self._spawn(["dbus-daemon", "--config-file", config, "--nofork", "--nopidfile"], f"dbus-{kind}")
        wait_until(lambda: os.path.exists(socket), f"the {kind} bus")
        self.env[f"DBUS_{kind.upper()}_BUS_ADDRESS"] = f"unix:path={socket}"
        # The socket is there a moment before the bus answers on it, and a client
        # that finds no bus gives up for good.
        wait_until(lambda: self.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId",
                                         bus=kind),
                   f"the {kind} bus to answer")

    def _start_status_notifier_host(self):
        self.start_bus()
        self._spawn(["gtk-sni-tray-standalone", "--watcher", "--bottom"], "sni-tray")
        wait_until(lambda: "true" in self.bus_call(*WATCHER, "org.freedesktop.DBus.Properties.Get",
                                                   "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
                   "the StatusNotifier host to register", timeout=30)  # GTK's first start on a busy machine

    def bus_call(self, destination, path, method, *arguments, bus="session"):
        """A method call on a bus of the desktop; what gdbus printed, or "" on an error."""
        result = run(["gdbus", "call", f"--{bus}", "--dest", destination, "--object-path", path,
                      "--method", method, "--", *arguments], env=self.env, check=False)
        return result.stdout.decode() if result.returncode == 0 else ""

    def status_notifier_items(self):
        """(bus name, object path) of every item the watcher knows."""
        listed = self.bus_call(*WATCHER, "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
                               "RegisteredStatusNotifierItems")
        items = []
        for entry in re.findall(r"'([^']+)'", listed):
            name, _, path = entry.partition("/")
            items.append((name, "/" + path if path else "/StatusNotifierItem"))
        return items

    def screen_size(self):
        """The X screen's size: SCREEN_SIZE, or the monitors' together."""
        if not self.monitors:
            return SCREEN_SIZE
        return (max(x + width for _, (x, _, width, _), _ in self.monitors),
                max(y + height for _, (_, y, _, height), _ in self.monitors))

    # How the screen is split into `monitors`: False, Xvfb's one RandR output split into RandR 1.5
    # monitors; True, an X server with a RandR output and CRTC for each monitor, as a PC with two
    # screens has (Xorg on its dummy driver), for clients that read only outputs and CRTCs.
    monitors_as_outputs = False

    def _start_display(self):
        """The X server, its screen split into `monitors`; DISPLAY names it."""
        if self.monitors and self.monitors_as_outputs:
            self.display = self.env["DISPLAY"] = self._start_dummy_xorg()
            self._set_outputs()
        else:
            self.display = self.env["DISPLAY"] = self._start_xvfb()
            self._set_monitors()

    def _set_monitors(self):
        """The screen split into `monitors`, each (name, (x, y, width, height), primary), as RandR lists them.
        The first takes Xvfb's one output, which would otherwise stay a monitor of the whole screen."""
        for at, (name, (x, y, width, height), primary) in enumerate(self.monitors):
            # Millimetres at 96 dots per inch.
            geometry = f"{width}/{round(width * 25.4 / 96)}x{height}/{round(height * 25.4 / 96)}+{x}+{y}"
            self.tool("xrandr", "--setmonitor", ("*" if primary else "") + name, geometry, "screen" if at == 0 else "none")

    def _set_outputs(self):
        """Each of `monitors` on an output of the dummy driver (DUMMY0, DUMMY1, ...), in a mode of its size."""
        arguments = []
        # The primary on the first output, as a PC's first screen is: Wine takes the first for its first display.
        in_order = sorted(self.monitors, key=lambda monitor: not monitor[2])
        for at, (_, (x, y, width, height), primary) in enumerate(in_order):
            mode = f"qc{width}x{height}"
            if mode not in self.tool("xrandr"):
                # 60 frames a second with small blanking; the dummy driver takes any timing.
                total_width, total_height = width + 160, height + 31
                clock = f"{total_width * total_height * 60 / 1e6:.2f}"
                self.tool("xrandr", "--newmode", mode, clock, str(width), str(width + 48), str(width + 80),
                          str(total_width), str(height), str(height + 3), str(height + 8), str(total_height))
            self.tool("xrandr", "--addmode", f"DUMMY{at}", mode)
            arguments += ["--output", f"DUMMY{at}", "--mode", mode, "--pos", f"{x}x{y}", *(["--primary"] if primary else [])]
        self.tool("xrandr", *arguments)

    def _start_dummy_xorg(self):
        width, height = self.screen_size()
        config = os.path.join(self.root, "xorg.conf")
        with open(config, "w") as file:
            file.write(DUMMY_XORG_CONFIG.format(width=width, height=height,
                                                video_ram=(width * height * 4 + 1023) // 1024 + 1024))
        # No console of its own: it shares the one it is started from and never switches; 96 dots per
        # inch, as Xvfb has.
        return self._start_x_server(["Xorg", "-config", config, "-logfile", os.path.join(self.root, "xorg-server.log"),
                                     "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts", "-dpi", "96"], "xorg")

    def _start_xvfb(self):
        width, height = self.screen_size()
        return self._start_x_server(["Xvfb", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                                    "xvfb")

    def _start_x_server(self, command, log_name):
        """Starts the X server of `command`; its display name, once it takes clients."""
        read_end, write_end = os.pipe()
        try:
            self._spawn([command[0], "-displayfd", str(write_end), *command[1:]], log_name, pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + COMMAND_TIMEOUT
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise RuntimeError(f"{command[0]} did not report its display number")
                number += chunk
            return ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _spawn(self, command, log_name, **options):
        log = open(os.path.join(self.root, log_name + ".log"), "wb")
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, **options)
        log.close()
        self._processes.append(process)
        return process

    def spawn_client(self, command):
        """Another X client on this display; ended with the desktop at the latest."""
        return self._spawn(command, os.path.basename(command[0]))

    def close(self):
        for process in reversed(self._processes):
            stop_process(process)
        self._processes.clear()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- X queries

    def tool(self, *command, check=True):
        """Runs an X client on this display and returns what it printed."""
        return run(list(command), env=self.env, check=check).stdout.decode(errors="replace")

    def windows(self):
        """Every window of the display, with its depth in the tree and absolute place."""
        # A window that goes while xwininfo walks the tree makes it fail (Wine
        # makes and drops windows of its own as programs come and go): walk again.
        for _ in range(5):
            listing = run(["xwininfo", "-root", "-tree"], env=self.env, check=False)
            if listing.returncode == 0:
                break
            time.sleep(0.05)
        listing.check_returncode()
        found = []
        for line in listing.stdout.decode(errors="replace").splitlines():
            match = _TREE_LINE.match(line)
            if match:
                found.append(XWindow(int(match["id"], 16), len(match["indent"]) // 3, match["name"],
                                     match["cls"], int(match["w"]), int(match["h"]),
                                     int(match["x"]), int(match["y"])))
        return found

    def is_viewable(self, window_id):
        return "IsViewable" in self.tool("xwininfo", "-id", str(window_id), check=False)

    def as_shown(self, window):
        """A listed window with its place as it is now, or None while it is not viewable. A
        listing can catch a window that its program has made but not yet sized and placed."""
        info = self.tool("xwininfo", "-id", str(window.id), check=False)
        if "IsViewable" not in info:
            return None
        left, top, width, height = _placed(info)
        return replace(window, left=left, top=top, width=width, height=height)

    def shown_windows(self, keep):
        """The viewable windows, as placed now, that keep() accepts as listed."""
        return [shown for shown in map(self.as_shown, filter(keep, self.windows())) if shown is not None]

    def window_type(self, window_id):
        return self.tool("xprop", "-id", str(window_id), "_NET_WM_WINDOW_TYPE", check=False)

    def geometry(self, window_id):
        """(left, top, width, height) of a window on the screen."""
        return _placed(self.tool("xwininfo", "-id", str(window_id)))

    def framed(self, window_id):
        """(left, top, width, height) of a window with the frame its window manager drew around it."""
        left, top, width, height = self.geometry(window_id)
        extents = re.findall(r"\d+", self.tool("xprop", "-id", str(window_id), "_NET_FRAME_EXTENTS",
                                                check=False).partition("=")[2])
        frame_left, frame_right, frame_top, frame_bottom = map(int, extents) if len(extents) == 4 else (0, 0, 0, 0)
        return (left - frame_left, top - frame_top, width + frame_left + frame_right,
                height + frame_top + frame_bottom)

    def work_area(self):
        """The part of the screen that panels leave to windows, as the window manager says."""
        area = re.findall(r"-?\d+", self.tool("xprop", "-root", "_NET_WORKAREA", check=False).partition("=")[2])
        return tuple(map(int, area[:4])) if len(area) >= 4 else (0, 0, *self.screen_size())

    def _tray_panel(self):
        return next((w for w in self.windows() if w.wm_class == '"panel" "trayer"'), None)

    def is_dialog(self, window_id):
        return "_NET_WM_WINDOW_TYPE_DIALOG" in self.window_type(window_id)

    # A character cell of a message box's text: its width over the height of its ink.
    box_cell_shape = 1.0
    program_class = PROGRAM_CLASS
    menu_name = '"qingchuang"'  # Qt names popup menus after the program
    tray_icon_class = PROGRAM_CLASS

    def dialog_body(self, box):
        """The part of a message box that its program draws: the window manager frames it outside."""
        return (box.left, box.top, box.width, box.height)

    def folder_url(self, folder):
        """The base URL of a quote server that is the folder at this path."""
        return "file://" + urllib.parse.quote(folder) + "/"

    def launch_command(self, program, namespace=None):
        """How the program is started here, in a network namespace if one is given."""
        return [program] if namespace is None else namespace.command([program])

    def program_windows(self, name):
        """Viewable windows of the program with this title."""
        return self.shown_windows(lambda w: w.wm_class == self.program_class and w.name == f'"{name}"')

    def menus(self):
        """The program's popup menus that are shown."""
        return [w for w in self.shown_windows(lambda w: w.wm_class == self.program_class and w.name == self.menu_name)
                if w.width > 60 and w.height > 60]

    def menu(self):
        """The program's popup menu while it is shown, or None."""
        return next(iter(self.menus()), None)

    def tray_icon(self):
        """The program's icon window embedded in trayer's panel, or None."""
        panel = self._tray_panel()
        if panel is None:
            return None
        return next(iter(self.shown_windows(lambda w: w.wm_class == self.tray_icon_class and w.width > 1
                                            and w.depth > panel.depth
                                            and panel.left <= w.left < panel.left + panel.width
                                            and panel.top <= w.top < panel.top + panel.height)), None)

    def tray_icon_centre(self):
        """Where a click on the program's tray icon goes, once the icon is embedded."""
        icon = wait_until(self.tray_icon, "the tray icon to be embedded")
        return icon.left + icon.width // 2, icon.top + icon.height // 2

    # -- pictures

    def grab(self, rect):
        x, y, width, height = rect
        data = run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                    "-depth", "8", "rgb:-"], env=self.env).stdout
        if len(data) != width * height * 3:
            raise AssertionError(f"screenshot of {rect} came back with {len(data)} bytes")
        return Shot(rect, data)

    def save_png(self, rect, path):
        x, y, width, height = rect
        run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", path],
            env=self.env)

    # -- input

    def move_mouse(self, x, y):
        self.tool("xdotool", "mousemove", str(x), str(y))

    def press(self, button=1):
        self.tool("xdotool", "mousedown", str(button))

    def release(self, button=1):
        self.tool("xdotool", "mouseup", str(button))

    def click(self, x, y, button=1, repeat=1):
        self.move_mouse(x, y)
        self.tool("xdotool", "click", "--repeat", str(repeat), "--delay", "60", str(button))

    def drag(self, start, delta, steps=10, hold=0.0):
        """Presses at start, moves by delta in steps, holds for `hold` seconds, releases."""
        self.move_mouse(*start)
        self.press()
        try:
            for step in range(1, steps + 1):
                self.move_mouse(start[0] + delta[0] * step // steps, start[1] + delta[1] * step // steps)
                time.sleep(0.02)
            time.sleep(hold)
        finally:
            self.release()  # a button left down would spoil every later test on this display

    def key(self, *keys):
        self.tool("xdotool", "key", "--delay", "40", *keys)

    def focus(self, window_id):
        self.tool("xdotool", "windowfocus", "--sync", str(window_id))

    # -- clipboard and the fake browser

    def clipboard(self):
        result = run(["xclip", "-o", "-selection", "clipboard"], env=self.env, check=False)
        return result.stdout.decode() if result.returncode == 0 else None

    @contextlib.contextmanager
    def clipboard_holding(self, text):
        """xclip owns the clipboard with text until another client takes it."""
        owner = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], env=self.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            owner.stdin.write(text.encode())
            owner.stdin.close()
            wait_until(lambda: self.clipboard() == text, "xclip to own the clipboard")
            yield
        finally:
            stop_process(owner)

    def forget_opened_urls(self):
        open(self.opened_log, "w").close()

    def opened_urls(self):
        """What the fake xdg-open was asked to open, one call a line."""
        try:
            with open(self.opened_log, encoding="utf-8") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []
