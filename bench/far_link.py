#!/usr/bin/env python3
"""The widget far from its server: start-up and click times behind a delay line.

    python3 bench/far_link.py [BUILD_DIR] [--today OLD_BUILD_DIR] [--rtt 50,100,150] [--runs 3] [--clicks 4]
    python3 bench/far_link.py --windows build-windows/qingchuang.exe
    python3 bench/far_link.py [BUILD_DIR] [--today OLD_BUILD_DIR] --drop-syn-data

Needs root and `scripts/install-deps.sh far-link`. Builds the line itself: two
network namespaces, each with a vde_switch and its tap, joined by wirefilter
delaying each way by R/2. The server's namespace runs nginx with the project's
site configuration (packaging/nginx) over site/www, with Fast Open on or (the
listen option dropped, the kernel's server side off) without it, and a name
server that answers across the same line, so a lookup costs R. The widget runs
in the other namespace on an Xvfb display, given the server by address or by
name. For each case it prints the median time from launch to the window's map
and from a click on the bottom bar to the new quotation drawn, against n·R and
n·2R (n = 5 round trips at start-up before the window, 1 for a click); the first
run after the client's cookies are flushed stands apart. tcpdump on the server's
tap keeps every request; at the end the requests with Fast Open are compared,
byte for byte with the quotation number aside, with those without it, and the
name server says what it was asked. --today runs a build of the program from
before Fast Open and the shared lookups beside it; --windows runs the Windows
program under Wine (the Wine prefix beside it, as scripts/build-windows.sh
makes it) against the server with Fast Open.

With --drop-syn-data it measures only what the kernel's fallback costs where
the network drops every SYN that carries data, at R = 150 ms by name: the
switches are then joined by a line of the script's own (two vde_plug streams),
which wirefilter cannot be told to be (tc's netem and u32 filters would need
kernel modules that not every machine has).
"""

import argparse
import collections
import os
import re
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
sys.path.insert(0, os.path.join(ROOT, "packaging", "tests"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from nginx_site import MAIN_CONF, NGINX_ROOT, site_conf  # noqa: E402
from startup_fixture import MapWatcher  # noqa: E402
from xdisplay import Desktop  # noqa: E402

CLIENT_ADDRESS = "10.231.0.1"
SERVER_ADDRESS = "10.231.0.2"
SERVER_NAME = "quotes.far.test"
STARTUP_ROUND_TRIPS = 5  # the number list, three recommendation files, the online check
NEXT_BAR = (180, 215)  # the middle of the bottom bar, in window coordinates
QUOTE_TEXT = (0, 32, 360, 170)
STARTUP_REQUESTS = 6  # the five above and the background page


def run(*command, check=True):
    return subprocess.run(list(command), check=check, capture_output=True, text=True, timeout=60)


def in_namespace(namespace, command):
    return ["ip", "netns", "exec", namespace, *command]


# ---- the name server ---------------------------------------------------------

def serve_names(address, name, answer):
    """A name server on address:53 that answers A queries for `name` with `answer` and
    any other query with no address; prints one line per query it is asked."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((address, 53))
    print("ready", flush=True)
    packed = socket.inet_aton(answer)
    while True:
        query, client = listener.recvfrom(512)
        labels, at = [], 12
        while at < len(query) and query[at]:
            labels.append(query[at + 1:at + 1 + query[at]].decode("ascii", "replace"))
            at += 1 + query[at]
        if at + 5 > len(query):
            continue
        asked, kind = ".".join(labels).lower(), struct.unpack("!H", query[at + 1:at + 3])[0]
        known = asked == name and kind == 1
        print(f"query {asked} {kind}", flush=True)
        head = query[:2] + b"\x81\x80" + b"\x00\x01" + struct.pack("!H", int(known)) + b"\x00\x00\x00\x00"
        reply = head + query[12:at + 5]
        if known:
            reply += b"\xc0\x0c\x00\x01\x00\x01" + struct.pack("!IH", 60, 4) + packed
        listener.sendto(reply, client)


# ---- the line ----------------------------------------------------------------

def is_syn_with_data(frame):
    if len(frame) < 54 or frame[12:14] != b"\x08\x00" or frame[23] != 6:
        return False
    ip_length, total = (frame[14] & 0x0F) * 4, struct.unpack("!H", frame[16:18])[0]
    tcp = frame[14 + ip_length:14 + total]
    return tcp[13] & 0x12 == 0x02 and len(tcp) > (tcp[12] >> 4) * 4


def carry(source, sink, delay, drops):
    """One way of a line between two vde_plug streams (each frame after its two-byte
    length): every frame `delay` seconds later, SYNs with data dropped when `drops`."""
    queue = collections.deque()
    ready = threading.Condition()

    def deliver():
        while True:
            with ready:
                while not queue:
                    ready.wait()
                due, frame = queue.popleft()
            time.sleep(max(0.0, due - time.monotonic()))
            sink.write(struct.pack("!H", len(frame)) + frame)

    threading.Thread(target=deliver, daemon=True).start()
    while len(head := source.read(2)) == 2:
        frame = source.read(struct.unpack("!H", head)[0])
        if drops and is_syn_with_data(frame):
            continue
        with ready:
            queue.append((time.monotonic() + delay, frame))
            ready.notify()


class DelayLine:
    """Two namespaces, a switch and a tap in each, and wirefilter between the switches."""

    def __init__(self, work):
        self.work = work
        tag = os.getpid()
        self.client, self.server = f"qcfl-client-{tag}", f"qcfl-server-{tag}"
        self.processes = []
        self.filter = None
        resolv_dir = f"/etc/netns/{self.client}"
        self.resolv_dir = resolv_dir
        os.makedirs(resolv_dir, exist_ok=True)
        with open(os.path.join(resolv_dir, "resolv.conf"), "w") as conf:
            conf.write(f"nameserver {SERVER_ADDRESS}\n")
        for namespace, tap, address in ((self.client, "tapc", CLIENT_ADDRESS), (self.server, "taps", SERVER_ADDRESS)):
            run("ip", "netns", "add", namespace)
            run(*in_namespace(namespace, ["ip", "link", "set", "lo", "up"]))
            switch = os.path.join(work, f"{tap}.ctl")
            self.spawn(in_namespace(namespace, ["vde_switch", "-s", switch, "-t", tap]), stdin=subprocess.PIPE)
            wait_for(lambda: run(*in_namespace(namespace, ["ip", "link", "show", tap]), check=False).returncode == 0,
                     f"{tap} in {namespace}")
            run(*in_namespace(namespace, ["ip", "addr", "add", f"{address}/24", "dev", tap]))
            run(*in_namespace(namespace, ["ip", "link", "set", tap, "up"]))
        run(*in_namespace(self.client, ["sysctl", "-qw", "net.ipv4.tcp_fastopen=1"]))
        self.namespace = ClientNamespace(self)

    def spawn(self, command, **options):
        options = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, **options}
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def set_round_trip(self, rtt_ms):
        if self.filter is not None:
            stop(self.filter)
        half = rtt_ms / 2
        self.filter = subprocess.Popen(["wirefilter", "-v", f"{self.work}/tapc.ctl:{self.work}/taps.ctl",
                                        "-d", f"{half:g}"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        wait_for(lambda: self.ping_ms() is not None, "the line to carry a ping", timeout=20)
        return statistics.median([t for t in (self.ping_ms() for _ in range(3)) if t is not None])

    def ping_ms(self):
        answer = run(*in_namespace(self.client, ["ping", "-c", "1", "-W", "2", SERVER_ADDRESS]), check=False)
        found = re.search(r"time=([\d.]+) ms", answer.stdout)
        return float(found.group(1)) if found else None

    def drop_syn_data(self, rtt_ms):
        """Joins the switches by a line of our own in wirefilter's place, as long and
        dropping every SYN from the client that carries data. (wirefilter cannot tell
        packets apart, and tc's netem and u32 need kernel modules that may be absent.)"""
        if self.filter is not None:
            stop(self.filter)
            self.filter = None
        client, server = (subprocess.Popen(["vde_plug", f"vde://{self.work}/{tap}.ctl"], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
                          for tap in ("tapc", "taps"))
        self.processes += [client, server]
        for source, sink, drops in ((client, server, True), (server, client, False)):
            threading.Thread(target=carry, args=(source.stdout, sink.stdin, rtt_ms / 2000, drops), daemon=True).start()
        wait_for(lambda: self.ping_ms() is not None, "our line to carry a ping", timeout=20)

    def flush_cookies(self):
        run(*in_namespace(self.client, ["ip", "tcp_metrics", "flush", "all"]), check=False)

    def close(self):
        for process in reversed(self.processes + ([self.filter] if self.filter else [])):
            stop(process)
        for namespace in (self.client, self.server):
            run("ip", "netns", "del", namespace, check=False)
        shutil.rmtree(self.resolv_dir, ignore_errors=True)


class Server:
    """nginx on the server's address with the project's site block, and the name server."""

    def __init__(self, line, work):
        self.line, self.state = line, os.path.join(work, "nginx")
        os.makedirs(self.state, exist_ok=True)
        self.nginx = None
        names = line.spawn(in_namespace(line.server, [sys.executable, os.path.abspath(__file__), "--serve-names"]),
                           stdout=subprocess.PIPE, text=True)
        self.queries = []
        if names.stdout.readline().strip() != "ready":
            raise RuntimeError("the name server did not start")
        threading.Thread(target=lambda: self.queries.extend(names.stdout), daemon=True).start()

    def start(self, fast_open):
        if self.nginx is not None:
            stop(self.nginx)
        conf = site_conf(os.path.join(ROOT, "site", "www"), 80, SERVER_ADDRESS)
        if not fast_open:
            conf = re.sub(r" fastopen=\d+", "", conf)
        elif "fastopen=" not in conf:
            raise RuntimeError("the project's nginx site no longer asks for Fast Open")
        with open(os.path.join(self.state, "qingchuang.conf"), "w") as site:
            site.write(conf)
        config = os.path.join(self.state, "nginx.conf")
        with open(config, "w") as main:
            main.write(MAIN_CONF.format(state=self.state, mime_types=NGINX_ROOT / "etc/nginx/mime.types"))
        run(*in_namespace(self.line.server, ["sysctl", "-qw", f"net.ipv4.tcp_fastopen={3 if fast_open else 1}"]))
        self.nginx = subprocess.Popen(in_namespace(self.line.server, [
            str(NGINX_ROOT / "usr/sbin/nginx"), "-p", self.state, "-c", config, "-e", os.path.join(self.state, "error.log")]),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: ":80 " in run(*in_namespace(self.line.server, ["ss", "-ltnH"])).stdout, "nginx to listen")

    def address_lookups(self):
        return sum(1 for line in self.queries if line.split()[1:] == [SERVER_NAME, "1"])

    def close(self):
        if self.nginx is not None:
            stop(self.nginx)


# ---- the capture -------------------------------------------------------------

class Capture:
    """tcpdump on the server's tap; requests() gives each connection's request head,
    and whether its first bytes came in the SYN."""

    def __init__(self, line, path):
        self.path = path
        self.process = subprocess.Popen(in_namespace(line.server, [
            "tcpdump", "-i", "taps", "-U", "-s", "0", "-w", path, "tcp", "dst", "port", "80"]),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wait_for(lambda: "listening" in (self.process.stderr.readline() or "listening"), "tcpdump")
        time.sleep(0.3)

    def requests(self):
        time.sleep(0.5)
        stop(self.process)
        streams = collections.OrderedDict()
        with open(self.path, "rb") as pcap:
            data = pcap.read()
        at = 24
        while at + 16 <= len(data):
            length = struct.unpack("<I", data[at + 8:at + 12])[0]
            frame = data[at + 16:at + 16 + length]
            at += 16 + length
            if len(frame) < 34 or frame[12:14] != b"\x08\x00":
                continue
            ip = frame[14:]
            ip_length, total = (ip[0] & 0x0F) * 4, struct.unpack("!H", ip[2:4])[0]
            tcp = ip[ip_length:total]
            source_port, _, sequence = struct.unpack("!HHI", tcp[:8])
            flags, tcp_length = tcp[13], (tcp[12] >> 4) * 4
            payload = tcp[tcp_length:]
            if flags & 0x02:
                streams[source_port] = {"start": sequence + 1, "pieces": {}, "in_syn": bool(payload)}
                first = sequence + 1
            elif source_port in streams:
                first = sequence
            else:
                continue
            if payload:
                stream = streams[source_port]
                stream["pieces"].setdefault((first - stream["start"]) % 2**32, payload)
        found = []
        for stream in streams.values():
            joined, offset = b"", 0
            for start, piece in sorted(stream["pieces"].items()):
                if start <= offset:
                    joined += piece[offset - start:]
                    offset = max(offset, start + len(piece))
            head = joined.split(b"\r\n\r\n")[0] + b"\r\n\r\n" if b"\r\n\r\n" in joined else joined
            found.append((head, stream["in_syn"]))
        return found


def random_number_aside(request):
    return re.sub(rb"^GET /yulu/c/\d+\.txt ", b"GET /yulu/c/N.txt ", request)


# ---- the widget --------------------------------------------------------------

class ClientNamespace:
    """The client's side of the line, as the desktops start a program in it."""

    def __init__(self, line):
        self.line = line

    def command(self, command):
        return in_namespace(self.line.client, command)


class Widget:
    def __init__(self, program, line, desktop, maps, base):
        self.line, self.desktop, self.maps = line, desktop, maps
        env = dict(desktop.env, QINGCHUANG_SERVER_URL=base, QINGCHUANG_PROBE_URL=base)
        command = desktop.launch_command(program, line.namespace)
        maps.forget()
        self.launched = time.perf_counter()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mapped = maps.next_map(self.launched + 30)
        if mapped is None:
            raise RuntimeError("the window did not appear")
        self.startup_ms = (mapped - self.launched) * 1000
        self.window = self._find_window()

    def _find_window(self):
        def found():
            listed = self.desktop.tool("xdotool", "search", "--onlyvisible", "--name", "晴窗拾句", check=False).split()
            return listed[0] if listed else None
        return wait_for(found, "the window's id")

    def _shot(self):
        """The rows of the quotation's box, as xwd dumps the window."""
        dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.desktop.env, capture_output=True,
                              timeout=10).stdout
        fields = struct.unpack(">25I", dump[:100])
        header_size, bytes_per_line, colours = fields[0], fields[12], fields[19]
        first = header_size + colours * 12 + QUOTE_TEXT[1] * bytes_per_line
        return dump[first:first + QUOTE_TEXT[3] * bytes_per_line]

    def click_ms(self, timeout=5.0):
        """From the press on the bottom bar to a change of the drawn window; None when the
        click drew the quotation that was there already."""
        self.desktop.tool("xdotool", "mousemove", "--window", self.window, str(NEXT_BAR[0]), str(NEXT_BAR[1]))
        time.sleep(0.1)
        before = self._shot()
        clicked = time.perf_counter()
        # xdotool lingers for 100 ms after its click: the watch starts at once.
        press = subprocess.Popen(["xdotool", "click", "1"], env=self.desktop.env)
        try:
            while time.perf_counter() - clicked < timeout:
                if self._shot() != before:
                    return (time.perf_counter() - clicked) * 1000
            return None
        finally:
            press.wait(10)

    def stop(self):
        stop(self.process)


# ---- helpers -----------------------------------------------------------------

def wait_for(condition, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise RuntimeError(f"gave up waiting for {what}")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)


def measure(program, line, server, desktop, maps, base, runs, clicks, first_run, each_startup=False):
    """Start-up and click times over `runs` launches; the first run after a flush of the
    client's Fast Open cookies apart, when first_run."""
    startups, click_times, first = [], [], None
    lookups_before = server.address_lookups()
    for launch in range(runs + (1 if first_run else 0)):
        if first_run and launch == 0:
            line.flush_cookies()
        widget = Widget(program, line, desktop, maps, base)
        try:
            time.sleep(2.5)  # the start-up's last reads and the online check
            times = []
            for _ in range(clicks):
                times.append(widget.click_ms())
                # Past the click's online check: a press during a wait is dropped.
                time.sleep(1.0)
            times = [t for t in times if t is not None]
            time.sleep(1.0)
        finally:
            widget.stop()
        if each_startup:
            print(f"  start-up {launch + 1}: {widget.startup_ms:.0f} ms, clicks {[round(t) for t in times]}",
                  flush=True)
        if first_run and launch == 0:
            first = widget.startup_ms
        else:
            startups.append(widget.startup_ms)
            click_times.extend(times)
    lookups = (server.address_lookups() - lookups_before) / (runs + (1 if first_run else 0))
    return statistics.median(startups), statistics.median(click_times) if click_times else float("nan"), first, lookups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--today", help="a build of the program without Fast Open and the shared lookups")
    parser.add_argument("--rtt", default="50,100,150")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--clicks", type=int, default=4)
    parser.add_argument("--drop-syn-data", action="store_true")
    parser.add_argument("--windows", metavar="EXE",
                        help="only the Windows program under Wine, against the server with Fast Open")
    parser.add_argument("--serve-names", action="store_true", help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.serve_names:
        serve_names(SERVER_ADDRESS, SERVER_NAME, SERVER_ADDRESS)
        return
    if os.geteuid() != 0:
        sys.exit("far_link.py makes network namespaces: run it as root")
    programs = {"now": os.path.join(os.path.abspath(options.build), "qingchuang")}
    if options.today:
        programs = {"today": os.path.join(os.path.abspath(options.today), "qingchuang"), **programs}

    if options.windows:
        programs = {"windows": os.path.abspath(options.windows)}
        os.environ.setdefault("QC_WINE_TEMPLATE", os.path.join(os.path.dirname(programs["windows"]), "wine",
                                                               "template"))
    work = tempfile.mkdtemp(prefix="qingchuang-far-")
    line = DelayLine(work)
    if options.windows:
        from wine import WineDesktop  # noqa: E402
        desktop = WineDesktop()
    else:
        desktop = Desktop()
    maps = MapWatcher(desktop.env)
    server = None
    captures = {}
    rows = []
    try:
        server = Server(line, work)
        for fast_open in () if options.drop_syn_data else (True,) if options.windows else (True, False):
            server.start(fast_open)
            capture = Capture(line, os.path.join(work, f"fast-open-{fast_open}.pcap"))
            for rtt in map(int, options.rtt.split(",")):
                measured = line.set_round_trip(rtt)
                for by, base in (("address", f"http://{SERVER_ADDRESS}/"), ("name", f"http://{SERVER_NAME}/")):
                    for version, program in programs.items():
                        if version == "today" and not fast_open:
                            continue  # it never asks for Fast Open: the same as with it
                        startup, click, first, lookups = measure(program, line, server, desktop, maps, base,
                                                                 options.runs, options.clicks,
                                                                 first_run=fast_open and version != "today")
                        rows.append((rtt, measured, by, "on" if fast_open else "off", version, startup, first, click,
                                     lookups))
                        print_row(rows[-1], flush=True)
            captures[fast_open] = capture.requests()
        if options.drop_syn_data:
            server.start(True)
            line.set_round_trip(150)
            # Once to fetch the cookie the dropped SYNs will carry, as a returning reader has.
            line.flush_cookies()
            Widget(programs["now"], line, desktop, maps, base := f"http://{SERVER_NAME}/").stop()
            line.drop_syn_data(150)
            for version, program in reversed(programs.items()):
                startup, click, first, lookups = measure(program, line, server, desktop, maps, base,
                                                         options.runs, options.clicks, first_run=False,
                                                         each_startup=True)
                rows.append((150, 150, "name, SYN data dropped", "on", version, startup, first, click, lookups))
                print_row(rows[-1], flush=True)
    finally:
        if server is not None:
            server.close()
        maps.close()
        desktop.close()
        line.close()
    print()
    print_table(rows)
    print()
    check_requests(captures)
    asked = collections.Counter(" ".join(line.split()[1:]) for line in server.queries)
    print("the name server was asked (name, query type): " + ", ".join(f"{q} ×{n}" for q, n in asked.most_common()))
    shutil.rmtree(work, ignore_errors=True)


HEADER = ("R ms", "ping", "server", "FO", "program", "start-up", "first run", "n·R", "n·2R", "click", "R", "2R",
          "lookups/run")


def print_row(row, flush=False):
    rtt, measured, by, fast_open, version, startup, first, click, lookups = row
    first_text = f"{first:.0f}" if first is not None else "-"
    print(f"R={rtt} (ping {measured:.0f}) by {by}, server Fast Open {fast_open}, {version}: start-up {startup:.0f} ms"
          f" (first run {first_text}), click {click:.0f} ms, {lookups:.1f} lookups per run", flush=flush)


def print_table(rows):
    print("| " + " | ".join(HEADER) + " |")
    print("|" + "---|" * len(HEADER))
    for rtt, measured, by, fast_open, version, startup, first, click, lookups in rows:
        n = STARTUP_ROUND_TRIPS
        cells = (rtt, f"{measured:.0f}", by, fast_open, version, f"{startup:.0f}",
                 f"{first:.0f}" if first is not None else "-", n * rtt, n * 2 * rtt, f"{click:.0f}", rtt, 2 * rtt,
                 f"{lookups:.1f}")
        print("| " + " | ".join(map(str, cells)) + " |")


def check_requests(captures):
    """Every request sent with the server's Fast Open against those sent without it."""
    if set(captures) != {True, False}:
        for fast_open, found in captures.items():
            print(f"captured with the server's Fast Open {'on' if fast_open else 'off'}: {len(found)} requests, "
                  f"{sum(1 for _, carried in found if carried)} of them in the SYN")
        return
    with_fo = [random_number_aside(head) for head, _ in captures[True]]
    without = [random_number_aside(head) for head, _ in captures[False]]
    in_syn = sum(1 for _, carried in captures[True] if carried)
    kinds_with, kinds_without = collections.Counter(with_fo), collections.Counter(without)
    print(f"captured: {len(with_fo)} requests with the server's Fast Open ({in_syn} of them in the SYN), "
          f"{len(without)} without ({sum(1 for _, c in captures[False] if c)} in the SYN)")
    print(f"distinct requests: {len(kinds_with)} with, {len(kinds_without)} without; "
          + ("byte for byte the same set" if set(kinds_with) == set(kinds_without) else "THEY DIFFER"))
    for request in sorted(set(kinds_with) ^ set(kinds_without)):
        print("  only " + ("with" if request in kinds_with else "without") + f": {request!r}")


if __name__ == "__main__":
    main()
