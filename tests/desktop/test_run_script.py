"""scripts/run.sh as a user runs it: on another port the sample site's advertisement link
still leads to the site, and a quote server the user named is the one the widget reads."""

import contextlib
import os
import signal
import socket
import subprocess
import unittest
from pathlib import Path

from harness import ADVERT_LABEL_HEIGHT, ADVERT_LABEL_ORIGIN, CLOSE_BUTTON, TITLE, DesktopCase, center, quote_site
from loopback import RecordingServer, RequestLog
from waits import stop_process, wait_until

RUN_SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "run.sh"
COMMITTED_FRONT_PAGE = Path(__file__).resolve().parents[2] / "site" / "www" / "index.html"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def answers(port):
    try:
        socket.create_connection(("127.0.0.1", port), 0.5).close()
        return True
    except OSError:
        return False


def stop_with_its_widget(process):
    """run.sh and the widget it started: a widget left behind would be the next test's window."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGTERM)
    stop_process(process)


class RunScript(DesktopCase):
    tray = True

    def start(self, **settings):
        log_path = os.path.join(self.desktop.root, "run.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen([str(RUN_SCRIPT)], env=dict(self.desktop.env, **settings),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        self.addCleanup(stop_with_its_widget, process)

        def window():
            if process.poll() is not None:
                raise AssertionError(f"run.sh ended with {process.returncode}: {Path(log_path).read_text()[-2000:]}")
            return next((w for w in self.desktop.program_windows(TITLE)), None)

        # Setting up and building come first; both have nothing to do here but look.
        return process, wait_until(window, "the widget started by run.sh", timeout=120)

    def close(self, process, window):
        self.desktop.click(*center((window.left + CLOSE_BUTTON[0], window.top + CLOSE_BUTTON[1], *CLOSE_BUTTON[2:])))
        self.assertEqual(process.wait(20), 0)

    def test_on_another_port_the_advertisement_opens_the_served_site(self):
        port = free_port()
        process, window = self.start(QINGCHUANG_SITE_PORT=str(port))
        self.desktop.forget_opened_urls()
        self.desktop.click(window.left + ADVERT_LABEL_ORIGIN[0] + 20, window.top + ADVERT_LABEL_ORIGIN[1]
                           + ADVERT_LABEL_HEIGHT // 2)
        link = f"http://127.0.0.1:{port}/"
        wait_until(lambda: self.desktop.opened_urls(), "the advertisement link to open")
        self.assertEqual(self.desktop.opened_urls(), [link])
        with socket.create_connection(("127.0.0.1", port), 5) as connection:
            connection.sendall(b"GET / HTTP/1.0\r\n\r\n")
            answer = b"".join(iter(lambda: connection.recv(65536), b""))
        self.assertTrue(answer.startswith(b"HTTP/1.0 200"), answer[:200])
        self.assertTrue(answer.endswith(COMMITTED_FRONT_PAGE.read_bytes()))

        self.close(process, window)
        self.assertFalse(answers(port), "the sample site is still served after the widget ended")

    def test_a_server_the_user_named_is_kept(self):
        requests = RequestLog()
        server = RecordingServer("mine", quote_site("1", {"1": "一句"}), requests)
        self.addCleanup(server.stop)
        site_port = free_port()
        process, window = self.start(QINGCHUANG_SERVER_URL=server.url, QINGCHUANG_SITE_PORT=str(site_port))
        wait_until(lambda: "/" in [r.path for r in requests.all()], "the online check")
        self.assertEqual([r.path for r in requests.all()][:4], ["/yulu/bh/x.txt", "/yulu/tuijian/1.txt",
                                                                "/yulu/tuijian/2.txt", "/yulu/tuijian/3.txt"])
        self.assertFalse(answers(site_port), "the sample site was served as well")
        self.close(process, window)

    def test_a_folder_the_user_named_is_passed_through_with_no_probe_set_for_it(self):
        folder = Path(self.desktop.root) / "my quotes"
        for path, data in quote_site("1", {"1": "一句"}).items():
            (folder / path.lstrip("/")).parent.mkdir(parents=True, exist_ok=True)
            (folder / path.lstrip("/")).write_bytes(data)
        process, window = self.start(QINGCHUANG_SERVER_URL=self.desktop.folder_url(str(folder)))
        self.close(process, window)


if __name__ == "__main__":
    unittest.main()
