#!/usr/bin/env python3
"""Start-up time, peak memory and idle CPU of the real widget under Xvfb.

    python3 bench/desktop_budget.py build/qingchuang [runs]

Serves the sample site on loopback, starts the widget a few times and reports
the median time from launch until its window is mapped, its peak resident
memory, and the share of one core it uses while idle for ten seconds.
"""

import functools
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_sample_site():
    handler = functools.partial(QuietHandler, directory=os.path.join(ROOT, "site", "www"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                             "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = ":" + pipe.readline().strip()
    return xvfb, display


def window_mapped(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "晴窗拾句"],
                           env=env, capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure_once(program, env):
    launched = time.perf_counter()
    widget = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = launched + 20
        while not window_mapped(env):
            if time.perf_counter() > deadline or widget.poll() is not None:
                raise RuntimeError("the window did not appear")
            time.sleep(0.002)
        startup_ms = (time.perf_counter() - launched) * 1000
        time.sleep(2)
        idle_from = cpu_seconds(widget.pid)
        time.sleep(10)
        idle_share = (cpu_seconds(widget.pid) - idle_from) / 10
        return startup_ms, peak_rss_mib(widget.pid), idle_share
    finally:
        widget.terminate()
        widget.wait(timeout=10)


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "qingchuang"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    server = serve_sample_site()
    xvfb, display = start_xvfb()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory() as home:
        runtime_dir = os.path.join(home, "run")
        os.mkdir(runtime_dir, 0o700)
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home,
                   XDG_RUNTIME_DIR=runtime_dir, DBUS_SESSION_BUS_ADDRESS="disabled:",
                   QINGCHUANG_SERVER_URL=base, QINGCHUANG_PROBE_URL=base)
        env.pop("QT_QPA_PLATFORM", None)
        try:
            results = [measure_once(program, env) for _ in range(runs)]
        finally:
            xvfb.terminate()
            server.shutdown()
    startup, rss, idle = zip(*results)
    print(f"window mapped after launch: {statistics.median(startup):.0f} ms (median of {runs})")
    print(f"peak resident memory:       {max(rss):.1f} MiB")
    print(f"idle CPU:                   {statistics.median(idle) * 100:.2f} % of one core")


if __name__ == "__main__":
    main()
