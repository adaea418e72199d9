#!/usr/bin/env python3
"""Start-up time, peak memory and idle CPU of the real widget under Xvfb.

    python3 bench/linux_budget.py [BUILD_DIR] [runs]

Serves the sample site on loopback, starts the widget a few times and reports
the median time from launch until its window is mapped, its peak resident
memory, and the share of one core it uses while idle for ten seconds; the
same for bench/startup_floor, a bare window of the same kind, and the ratios.
"""

import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
from startup_fixture import MapWatcher, serve_sample_site  # noqa: E402
from xdisplay import Desktop  # noqa: E402


def cpu_seconds(pid):
    # The scheduler's nanosecond count of every thread: clock ticks are too
    # coarse for a process that idles at a tenth of a percent.
    total_ns = 0
    for thread in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{thread}/schedstat") as schedstat:
            total_ns += int(schedstat.read().split()[0])
    return total_ns / 1e9


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure_once(program, env, maps):
    maps.forget()
    launched = time.perf_counter()
    widget = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped_at = maps.next_map(launched + 20)
        if mapped_at is None:
            raise RuntimeError("the window did not appear")
        startup_ms = (mapped_at - launched) * 1000
        time.sleep(2)
        idle_from = cpu_seconds(widget.pid)
        time.sleep(10)
        idle_share = (cpu_seconds(widget.pid) - idle_from) / 10
        return startup_ms, peak_rss_mib(widget.pid), idle_share
    finally:
        widget.terminate()
        widget.wait(timeout=10)


def report(name, results):
    startup, rss, idle = zip(*results)
    summary = statistics.median(startup), max(rss), statistics.median(idle) * 100
    print(f"{name:>14}: mapped after {summary[0]:5.0f} ms, peak RSS {summary[1]:5.1f} MiB, "
          f"idle CPU {summary[2]:.2f} % of one core")
    return summary


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    programs = {"qingchuang": os.path.join(build, "qingchuang"),
                "startup_floor": os.path.join(build, "bench", "startup_floor")}
    server = serve_sample_site()
    desktop = Desktop()  # the desktop tests' own display and environment
    base = server.url
    env = dict(desktop.env, QINGCHUANG_SERVER_URL=base, QINGCHUANG_PROBE_URL=base)
    maps = MapWatcher(env)
    try:
        results = {name: [] for name in programs}
        for _ in range(runs):  # interleaved, so both see the same machine
            for name, program in programs.items():
                results[name].append(measure_once(program, env, maps))
    finally:
        maps.close()
        desktop.close()
        server.stop()
    widget = report("qingchuang", results["qingchuang"])
    floor = report("startup_floor", results["startup_floor"])
    print(f"{'widget / floor':>14}: start-up x{widget[0] / floor[0]:.2f}, "
          f"RSS {widget[1] - floor[1]:+.1f} MiB, idle CPU x{widget[2] / max(floor[2], 1e-9):.2f}")


if __name__ == "__main__":
    main()
