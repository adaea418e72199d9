"""What the start-up benchmarks share: the sample site on loopback, and the
moments the widget's window is mapped."""

import os
import queue
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "packaging", "tests"))
from nginx_site import NginxSite  # noqa: E402


def serve_sample_site():
    """The sample site on loopback, served as the package's own nginx site
    serves it: a static server, as users' quote servers are."""
    site = NginxSite(os.path.join(ROOT, "site", "www"))
    site.start()
    return site


class MapWatcher:
    """Maps of windows titled as the widget is, timed as the X server reports
    them: one client that listens, where a query every few milliseconds would
    take the CPU from the program being timed and round its time up."""

    TITLE = "晴窗拾句"

    def __init__(self, env):
        self._env = env
        self._maps = queue.Queue()
        self._xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.5)  # until xev listens

    def _read(self):
        mapped_at = None
        for line in self._xev.stdout:
            if line.startswith("MapNotify"):
                mapped_at = time.perf_counter()
            elif mapped_at is not None:
                # "    event 0x1e6, window 0x1000003, override NO"
                self._maps.put((mapped_at, line.split("window ")[-1].split(",")[0]))
                mapped_at = None

    def _titled(self, window):
        named = subprocess.run(["xprop", "-id", window, "WM_NAME"], env=self._env, capture_output=True, text=True)
        return self.TITLE in named.stdout

    def forget(self):
        """Drops the maps seen so far."""
        while not self._maps.empty():
            self._maps.get_nowait()

    def next_map(self, deadline):
        """When the next window with the widget's title was mapped; None at the deadline."""
        while (left := deadline - time.perf_counter()) > 0:
            try:
                mapped_at, window = self._maps.get(timeout=left)
            except queue.Empty:
                return None
            if self._titled(window):
                return mapped_at
        return None

    def close(self):
        self._xev.terminate()
        self._xev.wait(timeout=10)
