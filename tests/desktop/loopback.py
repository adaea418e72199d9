"""Loopback HTTP servers that record every request, and a network namespace with
nothing but loopback for the offline runs."""

import contextlib
import ctypes
import http.server
import os
import select
import subprocess
import threading
from dataclasses import dataclass

from waits import COMMAND_TIMEOUT, run


@dataclass(frozen=True)
class Request:
    server: str
    line: str
    headers: tuple  # (name, value) pairs in the order they arrived

    @property
    def path(self):
        return self.line.split(" ")[1]

    def header_map(self):
        return {name.lower(): value for name, value in self.headers}


class RequestLog:
    """The requests of every server of a session, in the order they arrived."""

    def __init__(self):
        self._lock = threading.Lock()
        self._requests = []

    def add(self, request):
        with self._lock:
            self._requests.append(request)

    def all(self):
        with self._lock:
            return list(self._requests)

    def of(self, server):
        return [request for request in self.all() if request.server == server]


@dataclass(frozen=True)
class Redirect:
    """A file that answers with a redirect to `location`."""
    location: str


class _SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        server = self.server
        server.log.add(Request(server.name, self.requestline, tuple(self.headers.items())))
        if server.stalls(self.path):
            server.released.wait(STALL_LIMIT)  # says nothing until released
        body = server.files.get(self.path.split("?")[0])
        if isinstance(body, Redirect):
            self.send_response(302)
            self.send_header("Location", body.location)
            self.end_headers()
            return
        status = 200 if body is not None else 404
        if body is None:
            body = b"<html><body>404 Not Found</body></html>"
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=gbk")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the program gave up on a stalled read, or ended

    def log_message(self, *args):
        pass


# Longer than any wait of the program's, so a stall is only ever ended by release().
STALL_LIMIT = 30


class RecordingServer(http.server.ThreadingHTTPServer):
    """Serves a dict of path -> bytes on 127.0.0.1 and records each request. The
    requests whose path passes `stalled` get no answer until release()."""

    daemon_threads = True

    def __init__(self, name, files, log, stalled=lambda path: False):
        self.name, self.files, self.log = name, files, log
        self.stalls = stalled
        self.released = threading.Event()
        super().__init__(("127.0.0.1", 0), _SiteHandler)
        self._thread = threading.Thread(target=self.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        self._thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.server_address[1]}/"

    def release(self):
        """Answers the stalled requests, and every later one at once."""
        self.released.set()

    def stop(self):
        """Ends serving and closes the port, so later connections are refused."""
        self.release()
        if self._thread.is_alive():
            self.shutdown()
            self._thread.join(COMMAND_TIMEOUT)
        self.server_close()


def host_has_network_interface():
    """What the program's online check asks first: an up, running, non-loopback
    interface with an address."""
    shown = run(["ip", "-o", "addr", "show", "up"], check=False).stdout.decode()
    for line in shown.splitlines():
        name = line.split()[1].split("@")[0]
        if name != "lo":
            flags = run(["ip", "-o", "link", "show", name], check=False).stdout.decode()
            if "LOWER_UP" in flags:
                return True
    return False


def network_namespaces_permitted():
    return run(["unshare", "-n", "true"], check=False).returncode == 0


class LoopbackOnlyNamespace:
    """A network namespace with nothing but loopback, as on a machine whose cable
    is pulled. A shell holds it open until its standard input closes."""

    _CLONE_NEWNET = 0x40000000
    _holder_command = ["unshare", "-n", "sh", "-c", "ip link set lo up && echo ready && read _"]

    def __init__(self):
        self._holder = subprocess.Popen(self._holder_command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        ready, _, _ = select.select([self._holder.stdout], [], [], COMMAND_TIMEOUT)
        if not ready or self._holder.stdout.readline() != b"ready\n":
            self.close()
            raise RuntimeError(f"could not set up the network namespace of {type(self).__name__}")
        self.path = f"/proc/{self._holder.pid}/ns/net"

    def command(self, command):
        return ["nsenter", f"--net={self.path}", "--", *command]

    def create(self, make):
        """Runs make() on a thread inside the namespace: sockets it opens stay there."""
        result = {}

        def enter_and_make():
            libc = ctypes.CDLL(None, use_errno=True)
            descriptor = os.open(self.path, os.O_RDONLY)
            try:
                if libc.setns(descriptor, self._CLONE_NEWNET) != 0:
                    raise OSError(ctypes.get_errno(), "setns")
                result["value"] = make()
            except BaseException as error:  # handed to the calling thread
                result["error"] = error
            finally:
                os.close(descriptor)

        thread = threading.Thread(target=enter_and_make, daemon=True)
        thread.start()
        thread.join(COMMAND_TIMEOUT)
        if "error" in result:
            raise result["error"]
        if "value" not in result:
            raise RuntimeError("nothing was made inside the network namespace in time")
        return result["value"]

    def close(self):
        with contextlib.suppress(OSError):
            self._holder.stdin.close()
        try:
            self._holder.wait(COMMAND_TIMEOUT)
        except subprocess.TimeoutExpired:
            self._holder.kill()
            self._holder.wait(COMMAND_TIMEOUT)
        self._holder.stdout.close()
        self._holder.stderr.close()


# Holds a namespace up with an interface whose far end swallows every packet, its
# name server among them: a network that is up, whose name lookups get no answer.
_SILENT_NETWORK = """
import fcntl, os, struct, subprocess, sys, tempfile
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
tun = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(tun, 0x400454CA, struct.pack("16sH", b"qc0", 0x0001 | 0x1000))  # TUNSETIFF: IFF_TUN, IFF_NO_PI
for command in (["ip", "addr", "add", "10.53.0.2/24", "dev", "qc0"], ["ip", "link", "set", "qc0", "up"]):
    subprocess.run(command, check=True)
with tempfile.NamedTemporaryFile("w", delete=False) as conf:
    conf.write("nameserver 10.53.0.1\\n")
subprocess.run(["mount", "--bind", conf.name, "/etc/resolv.conf"], check=True)
os.unlink(conf.name)
print("ready", flush=True)
sys.stdin.read()
"""


class SilentNameServerNamespace(LoopbackOnlyNamespace):
    """A network namespace that is online, as far as the program can tell, but
    whose name server never answers; /etc/resolv.conf is bound over in a mount
    namespace of its own."""

    _holder_command = ["unshare", "-m", "-n", "python3", "-c", _SILENT_NETWORK]

    def command(self, command):
        holder = f"/proc/{self._holder.pid}"
        # Entering a mount namespace puts the process at its root: the root and
        # the directory it had come back, also inside a chroot.
        return ["nsenter", f"--net={self.path}", f"--mount={holder}/ns/mnt", f"--root={holder}/root",
                f"--wd={os.getcwd()}", "--", *command]
