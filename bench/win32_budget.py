#!/usr/bin/env python3
"""Size and start-up of the Windows program under Wine.

    python3 bench/win32_budget.py [WINDOWS_BUILD_DIR] [rounds]

Reports the size of qingchuang.exe once stripped (budget: 1 MiB), the median
time from launch until its window is mapped and the median peak memory (the
program process's peak resident set, once its start-up is over), with a warm wineserver on the
desktop tests' display, against bench/win32/win32_startup_floor.exe, a bare
Win32 window with a tray icon (budget: 1.5 times the start-up), and against
the same floor built to make the widget's six start-up requests through
WinHTTP first, bench/win32/win32_startup_floor_reads.exe (budget: 7 MiB more
peak memory), which also shows what the network alone costs. Only the
processes this script starts are measured. All are timed stripped, as
they ship: Wine maps a debug build's eight megabytes of debug information at
every start. Each round starts both, one after the other, and the ratio is the
median of the rounds' ratios, so that a machine busy with other work for a
while weighs on both alike. The widget reads the bundled sample site, served by
nginx with the package's site configuration on loopback, before it shows its
window. Then it runs bench/win32/win32_click_bench.exe and
bench/win32/win32_quote_at_cap_bench.exe (a quotation at the 64 KiB cap shown
and copied, budget 100 ms), which print their own lines.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
from startup_fixture import MapWatcher, serve_sample_site  # noqa: E402

SIZE_BUDGET = 1024 * 1024
STARTUP_BUDGET = 1.5
# Over the floor that makes the same reads: under Wine each thread holds about 1 MiB,
# and the widget needs its network worker and WinHTTP's pool beside the floor's.
MEMORY_BUDGET_MIB = 7
# After the window is mapped: the start-up's reads and the background page are done by then.
SETTLED_S = 1.5


def descendants(pid):
    """pid and every process below it: another program of the same name elsewhere on
    the machine is none of ours."""
    children = {}
    for other in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{other}/stat") as file:
                # The parent follows the name, which may hold blanks and brackets.
                parent = int(file.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(other))
    found, waiting = [], [pid]
    while waiting:
        current = waiting.pop()
        found.append(current)
        waiting.extend(children.get(current, []))
    return found


def peak_memory_mib(exe, launched_pid):
    """The peak resident set of the Windows program `exe` that we launched: the Linux
    process Wine runs it in carries its path on its command line."""
    name = os.path.basename(exe).encode()
    for pid in descendants(launched_pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                arguments = file.read().split(b"\0")
            if not any(argument.endswith(name) for argument in arguments[:1]):
                continue
            with open(f"/proc/{pid}/status") as file:
                for line in file:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]) / 1024
        except OSError:
            continue
    raise RuntimeError(f"{exe}: no process of ours found")


def stripped(exe, scratch):
    copy = os.path.join(scratch, os.path.basename(exe))
    subprocess.run(["x86_64-w64-mingw32-strip", "-o", copy, exe], check=True)
    return copy


def measure_once(exe, env, maps):
    maps.forget()
    launched = time.perf_counter()
    program = subprocess.Popen(["wine", exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped_at = maps.next_map(launched + 30)
        if mapped_at is None:
            raise RuntimeError(f"{exe}: the window did not appear")
        time.sleep(SETTLED_S)
        return (mapped_at - launched) * 1000, peak_memory_mib(exe, program.pid)
    finally:
        program.terminate()
        program.wait(timeout=10)
        # The next run starts on an empty screen: Wine takes the window down
        # after its process has gone.
        time.sleep(0.3)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-win"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    os.environ.setdefault("QC_WINE_TEMPLATE", os.path.join(build, "wine", "template"))
    from wine import WineDesktop  # noqa: E402

    scratch = tempfile.mkdtemp(prefix="qc-budget-")
    programs = {"qingchuang": stripped(os.path.join(build, "qingchuang.exe"), scratch),
                "startup_floor": stripped(os.path.join(build, "bench", "win32", "win32_startup_floor.exe"), scratch),
                "floor_reads": stripped(os.path.join(build, "bench", "win32", "win32_startup_floor_reads.exe"),
                                        scratch)}
    size = os.path.getsize(programs["qingchuang"])
    print(f"{'stripped exe':>14}: {size} bytes, {size / SIZE_BUDGET:.2f} of the 1 MiB budget")

    server = serve_sample_site()
    desktop = WineDesktop(tray=True)
    base = server.url
    env = dict(desktop.env, QINGCHUANG_SERVER_URL=base, QINGCHUANG_PROBE_URL=base)
    maps = MapWatcher(env)
    try:
        # A wineserver that stays, and a desktop that stays with it, as on Windows, where
        # the shell runs all along: Wine's desktop process ends with the last program on it.
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        resident = subprocess.Popen(["wine", "notepad"], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        for program in programs.values():
            measure_once(program, env, maps)
        results = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        for _ in range(rounds):  # interleaved, so both see the same machine
            for name, program in programs.items():
                started, peak = measure_once(program, env, maps)
                results[name].append(started)
                memory[name].append(peak)
        for bench in ("win32_click_bench.exe", "win32_quote_at_cap_bench.exe"):
            subprocess.run(["wine", os.path.join(build, "bench", "win32", bench)], env=env, timeout=300)
        resident.terminate()
        resident.wait(timeout=10)
    finally:
        maps.close()
        desktop.close()
        server.stop()
        shutil.rmtree(scratch)
    widget = statistics.median(results["qingchuang"])
    floor = statistics.median(results["startup_floor"])
    ratio = statistics.median(w / f for w, f in zip(results["qingchuang"], results["startup_floor"]))
    print(f"{'qingchuang':>14}: mapped after {widget:5.0f} ms (median of {rounds})")
    print(f"{'startup_floor':>14}: mapped after {floor:5.0f} ms (median of {rounds})")
    print(f"{'widget / floor':>14}: start-up x{ratio:.2f}, median of the rounds (budget x{STARTUP_BUDGET})")
    widget_peak = statistics.median(memory["qingchuang"])
    floor_peak = statistics.median(memory["startup_floor"])
    reads_peak = statistics.median(memory["floor_reads"])
    print(f"{'peak memory':>14}: {widget_peak:.1f} MiB against {reads_peak:.1f} MiB of the floor with reads, "
          f"+{widget_peak - reads_peak:.1f} MiB (budget +{MEMORY_BUDGET_MIB} MiB)")
    reads_ratio = statistics.median(r / f for r, f in zip(results["floor_reads"], results["startup_floor"]))
    print(f"{'floor + reads':>14}: start-up x{reads_ratio:.2f}, peak memory +{reads_peak - floor_peak:.1f} MiB "
          f"over the bare floor's {floor_peak:.1f} MiB: the requests through WinHTTP and nothing else")


if __name__ == "__main__":
    main()
