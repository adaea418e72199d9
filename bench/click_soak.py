#!/usr/bin/env python3
"""3,000 clicks of each program against the sample site, and the memory they leave.

    python3 bench/click_soak.py [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR]

Serves site/www on loopback and runs bench/click_soak (the Qt backend,
offscreen), then under Wine bench/win32/win32_click_soak.exe and
bench/win32/win32_request_floor.exe: the floor makes each click's requests
through WinHTTP and nothing else, first all of them, then the online check's
alone, its proxy detection alone, and that detection by DHCP and by DNS. Each prints what its heaps hold after 0,
500 and 3,000 clicks, and the bytes per click from click 500 on. A build
directory that is not there is skipped.
"""

import functools
import http.server
import os
import subprocess
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_site():
    """site/www on a free loopback port, served from a thread of this script."""
    handler = functools.partial(QuietHandler, directory=os.path.join(ROOT, "site", "www"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def main():
    linux = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    windows = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build-windows"))
    server, base = serve_site()
    settings = {"QINGCHUANG_SERVER_URL": base, "QINGCHUANG_PROBE_URL": base}
    try:
        soak = os.path.join(linux, "bench", "click_soak")
        if os.path.exists(soak):
            subprocess.run([soak], env=dict(os.environ, **settings), timeout=600, check=True)
        benches = os.path.join(windows, "bench", "win32")
        if os.path.exists(os.path.join(benches, "win32_click_soak.exe")):
            os.environ.setdefault("QC_WINE_TEMPLATE", os.path.join(windows, "wine", "template"))
            from wine import WineDesktop  # noqa: E402

            desktop = WineDesktop()
            try:
                env = dict(desktop.env, **settings)
                for command in (["win32_click_soak.exe"], ["win32_request_floor.exe"],
                                ["win32_request_floor.exe", "check"], ["win32_request_floor.exe", "detect"],
                                ["win32_request_floor.exe", "detect", "dhcp"],
                                ["win32_request_floor.exe", "detect", "dns"]):
                    subprocess.run(["wine", os.path.join(benches, command[0]), *command[1:]], env=env,
                                   timeout=600, check=True)
            finally:
                desktop.close()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
