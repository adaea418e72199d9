"""What the start-up benchmarks share: the sample site on loopback, and a test
for the widget's window being mapped."""

import functools
import http.server
import os
import subprocess
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_sample_site():
    handler = functools.partial(QuietHandler, directory=os.path.join(ROOT, "site", "www"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def window_mapped(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "晴窗拾句"],
                           env=env, capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""
