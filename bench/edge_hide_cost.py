#!/usr/bin/env python3
"""What hiding behind an edge costs the real widget, bare and under window managers.

    python3 bench/edge_hide_cost.py [BUILD_DIR] [rounds]

For each desktop: the median time from the pointer leaving the window until only
the 3-pixel strip is on screen, and from the pointer reaching the strip until the
whole window is back (the 100 ms tick is most of both); and the share of one core
the widget uses over ten seconds while hidden at the left edge, and while it sits
in the middle of the screen.
"""

import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
os.environ.setdefault("QINGCHUANG_PROGRAM", os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                                                         os.path.join(ROOT, "build"), "qingchuang"))
from linux_budget import cpu_seconds  # noqa: E402
from harness import Program, quote_site  # noqa: E402
from loopback import RecordingServer, RequestLog  # noqa: E402
from waits import wait_until  # noqa: E402
from xdisplay import Desktop  # noqa: E402

ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
AWAY = (960, 950)


def timed(action, done):
    start = time.monotonic()
    action()
    wait_until(done, "the edge hide", timeout=5, interval=0.002)
    return (time.monotonic() - start) * 1000


def idle_share(pid, seconds=10):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / seconds * 100


def measure(window_manager):
    desktop = Desktop(window_manager=window_manager)
    try:
        requests = RequestLog()
        quotes = RecordingServer("quotes", quote_site("1", {"1": "千里之行，始于足下。"}), requests)
        probe = RecordingServer("probe", {"/": b""}, requests)
        program = Program(desktop, quotes.url, probe.url)
        program.wait_for_window()
        wait_until(lambda: requests.of("probe"), "the start-up online check")
        pid = program.process.pid
        middle = idle_share(pid)
        desktop.drag(program.at(70, 15), (-800, 0))
        desktop.move_mouse(*AWAY)
        wait_until(lambda: program.geometry()[2] == 3, "the first hide")
        top = program.geometry()[1]
        hides, reveals = [], []
        for _ in range(ROUNDS):
            reveals.append(timed(lambda: desktop.move_mouse(1, top + 100), lambda: program.geometry()[2] == 360))
            hides.append(timed(lambda: desktop.move_mouse(*AWAY), lambda: program.geometry()[2] == 3))
        hidden = idle_share(pid)
        program.stop()
        quotes.stop()
        probe.stop()
        return statistics.median(hides), statistics.median(reveals), hidden, middle
    finally:
        desktop.close()


def main():
    print(f"{'desktop':10} {'hide ms':>8} {'reveal ms':>10} {'CPU hidden %':>13} {'CPU middle %':>13}")
    for window_manager in (False, "openbox", "icewm"):
        hide, reveal, hidden, middle = measure(window_manager)
        print(f"{window_manager or 'bare':10} {hide:8.0f} {reveal:10.0f} {hidden:13.2f} {middle:13.2f}")


if __name__ == "__main__":
    main()
