"""nginx serving a directory on loopback with the site configuration of packaging/nginx, inside
the http settings Debian's /etc/nginx/nginx.conf gives every site (gzip on among them)."""

import os
import re
import socket
import subprocess
import tempfile
import time
from pathlib import Path

SITE_CONF = Path(__file__).resolve().parents[1] / "nginx" / "qingchuang.conf"
# Debian's nginx, unpacked there by scripts/install-deps.sh rather than installed as a service;
# an nginx installed on the machine otherwise.
UNPACKED = Path(__file__).resolve().parents[2] / "build-tools" / "nginx"
NGINX_ROOT = UNPACKED if (UNPACKED / "usr/sbin/nginx").exists() else Path("/")

MAIN_CONF = """
daemon off;
master_process off;
worker_processes 1;
pid {state}/nginx.pid;
events {{ worker_connections 64; }}
http {{
    sendfile on;
    tcp_nopush on;
    types_hash_max_size 2048;
    include {mime_types};
    default_type application/octet-stream;
    access_log {state}/access.log;
    gzip on;
    client_body_temp_path {state}/body;
    proxy_temp_path {state}/proxy;
    fastcgi_temp_path {state}/fastcgi;
    uwsgi_temp_path {state}/uwsgi;
    scgi_temp_path {state}/scgi;
    include {state}/qingchuang.conf;
}}
"""


def site_conf(www, port, address="127.0.0.1"):
    """The shipped server block with only its address and directory put in place."""
    text = SITE_CONF.read_text()
    replacements = [(r"^(\s*)listen 80( [^;]*)?;$", rf"\g<1>listen {address}:{port}\g<2>;"),
                    (r"^\s*listen \[::\]:80( [^;]*)?;\n", ""),
                    (r"^(\s*)root \S+;$", rf"\g<1>root {www};")]
    for pattern, replacement in replacements:
        text, count = re.subn(pattern, replacement, text, flags=re.MULTILINE)
        if count != 1:
            raise AssertionError(f"{SITE_CONF} no longer has one line matching {pattern!r}")
    return text


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class NginxSite:
    def __init__(self, www):
        self.state = tempfile.mkdtemp(prefix="qingchuang-nginx-")
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}/"
        self.config = os.path.join(self.state, "nginx.conf")
        self.error_log = os.path.join(self.state, "error.log")
        Path(self.state, "qingchuang.conf").write_text(site_conf(www, self.port))
        Path(self.config).write_text(MAIN_CONF.format(state=self.state, mime_types=NGINX_ROOT / "etc/nginx/mime.types"))
        self.process = None

    def nginx(self, *options):
        return [str(NGINX_ROOT / "usr/sbin/nginx"), "-p", self.state, "-c", self.config, "-e", self.error_log, *options]

    def check(self):
        return subprocess.run(self.nginx("-t"), capture_output=True, text=True, timeout=30)

    def start(self):
        self.process = subprocess.Popen(self.nginx(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError(f"nginx did not start: {Path(self.error_log).read_text()[-2000:]}")
                time.sleep(0.05)

    def access_log(self):
        path = Path(self.state, "access.log")
        return path.read_text() if path.exists() else ""

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        subprocess.run(["rm", "-rf", self.state], timeout=30)


def get(port, path, headers=(), version="1.0"):
    """One GET, by default in HTTP/1.0 as the widget sends it: (status, headers by lower-case
    name, body)."""
    request = (f"GET {path} HTTP/{version}\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n"
               + "".join(f"{h}\r\n" for h in headers) + "\r\n")
    with socket.create_connection(("127.0.0.1", port), 5) as connection:
        connection.settimeout(5)
        connection.sendall(request.encode("ascii"))
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    status_line, *lines = head.decode("latin-1").split("\r\n")
    fields = {}
    for line in lines:
        name, _, value = line.partition(":")
        fields[name.strip().lower()] = value.strip()
    return int(status_line.split()[1]), fields, body
