"""Assistive technology on a test desktop: the accessibility bus on a session bus of the
desktop's own, what a client of it finds of the program, and Orca with its debug log."""

import json
import os
import re
import subprocess

from waits import run, stop_process, wait_until

# Debian's own python3, whose pyatspi the client imports.
SYSTEM_PYTHON = "/usr/bin/python3"
LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_launcher.py")
CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?=\s|[{]|$)", re.MULTILINE)
# What Orca 43 (Debian 12) and Orca 48 (Debian 13) log once they listen to the bus.
LISTENING = ("ORCA: Starting registry", "ORCA: Starting Atspi main event loop")


def start_accessibility_bus(desktop):
    """A session bus for the desktop, if it has none, with the accessibility bus behind it, and the
    program's Qt told to serve it as it would for a running screen reader."""
    if desktop.env.get("DBUS_SESSION_BUS_ADDRESS") == "disabled:":
        desktop.start_bus()  # else the bus the desktop's own services run on
    desktop.env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "GSETTINGS_BACKEND": "memory"})
    desktop.spawn_client([BUS_LAUNCHER, "--launch-immediately"])
    wait_until(lambda: desktop.bus_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"),
               "the accessibility bus", timeout=15)


def client(desktop, *arguments, timeout=15):
    result = run([SYSTEM_PYTHON, "-B", CLIENT, *arguments], env=desktop.env, timeout=timeout, check=False)
    if result.returncode != 0:
        raise AssertionError(f"the AT-SPI client failed: {result.stderr.decode(errors='replace')[-800:]}")
    return json.loads(result.stdout)


def tree(desktop):
    """The program's windows as AT-SPI tells them, each node a dict of name, role,
    states, actions, text (None without the Text interface) and children."""
    return client(desktop, "tree")


def act(desktop, role, name, action):
    return client(desktop, "act", role, name, action)


def nodes(node):
    yield node
    for child in node["children"]:
        yield from nodes(child)


class Orca:
    """Orca on the desktop's buses, with no speech server: its debug log holds every
    line it would have spoken."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log = os.path.join(desktop.root, f"orca-{len(os.listdir(desktop.root))}.debug")
        prefs = os.path.join(desktop.root, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        env = dict(desktop.env,
                   # No speech-dispatcher is started or reached: the log is enough.
                   SPEECHD_CMD="/bin/false", SPEECHD_ADDRESS="unix_socket:" + os.path.join(desktop.root, "no-speechd"))
        with open(self.log + ".out", "wb") as output:
            self.process = subprocess.Popen([SYSTEM_PYTHON, "-B", LAUNCHER, "-u", prefs, "--debug", "--debug-file",
                                             self.log], env=env, stdin=subprocess.DEVNULL, stdout=output,
                                            stderr=subprocess.STDOUT)
        wait_until(lambda: any(mark in self._read() for mark in LISTENING), "Orca to start", timeout=30)

    def _read(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        return [match.group(1) for match in SPOKEN.finditer(self._read())]

    def wait_to_say(self, words, after=0, timeout=15):
        """The lines spoken since the first `after`, once one of them holds words."""
        def said():
            lines = self.spoken()[after:]
            return lines if any(words in line for line in lines) else None
        try:
            return wait_until(said, f"Orca to say {words!r}", timeout)
        except AssertionError as error:
            raise AssertionError(f"{error}; it said {self.spoken()[after:]}") from None

    def stop(self):
        stop_process(self.process)
