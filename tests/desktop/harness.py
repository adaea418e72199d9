"""The widget under test: its layout, the site it reads, one run of the program on a
desktop, and the test case that gives each test a fresh program and servers."""

import contextlib
import os
import subprocess
import time
import unittest

from loopback import RecordingServer, RequestLog, host_has_network_interface
from waits import stop_process, wait_until
from xdisplay import Desktop

TITLE = "晴窗拾句"
WINDOW_SIZE = (360, 225)
SKY_BLUE = (57, 164, 220)
BROWSER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"

# Where the form puts the units the tests touch, in window coordinates.
TITLE_LABEL = (3, 3, 77, 24)
ADVERT_LABEL_ORIGIN = (176, 3)
ADVERT_LABEL_HEIGHT = 24
MINIMISE_BUTTON = (310, 0, 25, 25)
CLOSE_BUTTON = (335, 0, 25, 25)
QUOTE_TEXT = (0, 32, 360, 170)
NEXT_BAR = (0, 205, 360, 20)
BARE_SURFACE = (150, 15)
AWAY = (960, 950)  # a screen point never over the window, wherever a case puts it
BOX_OK_ABOVE_BOTTOM = 21  # the middle of a message box's centred OK button, over its bottom edge

PROGRAM = os.environ.get("QINGCHUANG_PROGRAM", "")
# As launch's server_url: the program is given no quote server and reads its built-in one.
BUILT_IN_SERVER = object()


def gbk(text):
    return text.encode("gbk")


def center(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


def quote_site(numbers, quotes, caption="栖云阁好书推荐", link="http://127.0.0.1:9/advert", width="120"):
    """The server files the program reads, GBK-encoded, keyed by request path."""
    files = {
        "/yulu/bh/x.txt": gbk(numbers),
        "/yulu/tuijian/1.txt": gbk(caption),
        "/yulu/tuijian/2.txt": gbk(link),
        "/yulu/tuijian/3.txt": gbk(width),
        "/yulu/bh/index.html": b"<html><body>qingchuang</body></html>",
    }
    files.update({f"/yulu/c/{number}.txt": gbk(text) for number, text in quotes.items()})
    return files


class Program:
    """One run of the widget on a desktop, reading from the given servers; with no
    server_url or probe_url, from the one built into it."""

    def __init__(self, desktop, server_url, probe_url, namespace=None, env=None):
        self.desktop = desktop
        env = dict(desktop.env, **(env or {}))
        if server_url is not None:
            env["QINGCHUANG_SERVER_URL"] = server_url
        if probe_url is not None:
            env["QINGCHUANG_PROBE_URL"] = probe_url
        command = desktop.launch_command(PROGRAM, namespace)
        self.log_path = os.path.join(desktop.root, f"program-{time.monotonic_ns()}.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT)
        self.window_id = None

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()[-2000:]

    def _describe(self, what):
        return f"{what} (program output: {self.output()!r})"

    def wait_for_window(self, timeout=15.0):
        """The main window once it is shown; remembered for the other calls."""
        def shown():
            for window in self.desktop.program_windows(TITLE):
                if not self.desktop.is_dialog(window.id):
                    return window.id
            if self.process.poll() is not None:
                raise AssertionError(self._describe(f"the program ended with {self.process.returncode}"))
            return None
        self.window_id = wait_until(shown, self._describe("the main window"), timeout)
        return self.window_id

    def geometry(self):
        return self.desktop.geometry(self.window_id)

    def wait_for_geometry(self, accept, what):
        """The window's geometry once `accept` takes it; the failure says where it was."""
        try:
            return wait_until(lambda: (lambda rect: accept(rect) and rect)(self.geometry()), what)
        except AssertionError as error:
            raise AssertionError(f"{error}: the window at {self.geometry()}") from None

    def position(self):
        """Where the window is as the program sees it. Behind an edge only its
        on-screen part is a real window; the rest lies beyond that edge."""
        left, top, width, height = self.geometry()
        if width < WINDOW_SIZE[0] and left == 0:
            left += width - WINDOW_SIZE[0]
        if height < WINDOW_SIZE[1] and top == 0:
            top += height - WINDOW_SIZE[1]
        return left, top

    def is_shown(self):
        return self.desktop.is_viewable(self.window_id)

    def at(self, x, y):
        """A window point in screen coordinates."""
        left, top = self.position()
        return left + x, top + y

    def screen_rect(self, rect):
        left, top = self.position()
        return (left + rect[0], top + rect[1], rect[2], rect[3])

    def wait_for_position(self, expected, what, timeout=5.0):
        try:
            wait_until(lambda: self.position() == expected, what, timeout)
            return expected
        except AssertionError as error:
            raise AssertionError(f"{error}: window at {self.position()}, expected {expected}") from None

    def wait_until_input_handled(self):
        """Returns once the program has drawn the minimise button hovered: it
        handles input in order, so everything sent before has been handled."""
        button = self.screen_rect(MINIMISE_BUTTON)
        at_rest = self.desktop.grab(button).data
        self.desktop.move_mouse(*self.at(*center(MINIMISE_BUTTON)))
        wait_until(lambda: self.desktop.grab(button).data != at_rest, "the minimise button drawn hovered")

    def wait_for_box(self, caption, timeout=10.0):
        """The shown message box of this caption."""
        def shown():
            for window in self.desktop.program_windows(caption):
                if self.desktop.is_dialog(window.id):
                    return window
            return None
        return wait_until(shown, self._describe(f"a message box captioned {caption!r}"), timeout)

    def accept_box(self, box):
        # Under Wine on a busy display a key can come before the box is made
        # active, and is lost; it is given again while the box stays up, and
        # last the mouse presses OK, which no window manager keeps from the box.
        closed = lambda: not self.desktop.is_viewable(box.id)  # noqa: E731
        for attempt in range(3):
            try:
                if attempt < 2:
                    self.desktop.focus(box.id)
                    self.desktop.key("Return")
                else:
                    left, top, width, height = self.desktop.geometry(box.id)
                    self.desktop.click(left + width // 2, top + height - BOX_OK_ABOVE_BOTTOM)
            except subprocess.CalledProcessError:
                if attempt == 0 or not closed():
                    raise
            try:
                wait_until(closed, "the message box to close", timeout=4)
                return
            except AssertionError:
                if attempt == 2:
                    raise

    def wait_for_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(self._describe(f"the program still runs after {timeout:g} s")) from None

    def stop(self):
        stop_process(self.process)


def box_text_cells(desktop, box):
    """How many character cells wide the message line of a box is: the width of its
    dark ink over the height of that ink, line by line. Han characters are square, so this tells
    "复制成功" from "复制语录为空" or a long sentence without reading the pixels as text."""
    body = desktop.dialog_body(box)
    shot = desktop.grab(body)
    dark = [(x, y) for y in range(shot.y, shot.y + shot.height) for x in range(shot.x, shot.x + shot.width)
            if max(shot.pixel(x, y)) < 110]
    # The text lies above the OK button; the button's frame and label lie in its lower half.
    text = [(x, y) for x, y in dark if y < body[1] + body[3] * 0.45]
    # A box may wrap a long line: each band of rows with ink is a line of its own.
    lines = []
    for y in sorted({y for _, y in text}):
        if lines and y - lines[-1][1] <= 2:
            lines[-1][1] = y
        else:
            lines.append([y, y])
    cells = 0.0
    for top, bottom in lines:
        xs = [x for x, y in text if top <= y <= bottom]
        cells += (max(xs) - min(xs) + 1) / (bottom - top + 1)
    return cells / desktop.box_cell_shape


def make_desktop(**options):
    """The desktop of the backend under test: QC_DESKTOP_BACKEND=win32 runs the Windows
    program under Wine."""
    if os.environ.get("QC_DESKTOP_BACKEND") == "win32":
        from wine import WineDesktop
        return WineDesktop(**options)
    return Desktop(**options)


class DesktopCase(unittest.TestCase):
    """A desktop per test class; a fresh program and servers per test."""

    tray = False
    window_manager = False
    log_pixels = None  # the Windows program's display scale, in dots per inch; None: 96
    monitors = ()  # the screen split into monitors, see Desktop

    @classmethod
    def setUpClass(cls):
        if not os.access(PROGRAM, os.X_OK):
            raise RuntimeError(f"QINGCHUANG_PROGRAM must name the built program, not {PROGRAM!r}")
        if not host_has_network_interface():
            raise unittest.SkipTest("no network interface is up: the program would find itself offline")
        cls.desktop = cls.make_desktop()

    @classmethod
    def make_desktop(cls):
        options = {} if cls.log_pixels is None else {"log_pixels": cls.log_pixels}
        return make_desktop(tray=cls.tray, window_manager=cls.window_manager, monitors=cls.monitors, **options)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def launch(self, files, namespace=None, env=None, stalled=lambda path: False, server_url=None):
        """Starts quote and probe servers and the program; returns the program. The quote
        server leaves the requests whose path passes `stalled` unanswered until released;
        server_url, when given, is the program's quote server in its place (BUILT_IN_SERVER:
        the program's own, and its own probe too: no setting at all)."""
        self.requests = RequestLog()
        self.desktop.forget_opened_urls()

        def start_servers():
            return (RecordingServer("quotes", files, self.requests, stalled),
                    RecordingServer("probe", {"/": b""}, self.requests))

        quotes, probe = start_servers() if namespace is None else namespace.create(start_servers)
        self.quote_server, self.probe_server = quotes, probe
        self.addCleanup(quotes.stop)
        self.addCleanup(probe.stop)
        if server_url is None:
            server_url = quotes.url
        built_in = server_url is BUILT_IN_SERVER
        program = Program(self.desktop, None if built_in else server_url, None if built_in else probe.url,
                          namespace, env)
        self.addCleanup(program.stop)
        return program

    def launch_shown(self, files, env=None):
        """A program started online, its window shown and its start-up probe done."""
        program = self.launch(files, env=env)
        program.wait_for_window()
        wait_until(lambda: self.requests.of("probe"), "the start-up online check")
        return program

    def launch_at_rest(self, files):
        """launch_shown, returned once the program has handled all input so far. A
        drag is measured from the last pointer position its handlers saw, so one
        begun while the program still finishes its start comes up short."""
        # Away before the window comes: a program started under the pointer
        # may take a while to see it leave, and would then draw no change.
        self.desktop.move_mouse(*AWAY)
        program = self.launch_shown(files)
        program.wait_until_input_handled()
        return program

    @contextlib.contextmanager
    def launched(self, files):
        """launch_at_rest for one sub-test: the program ends with it, passed or
        failed, so the next one finds only its own window."""
        program = self.launch_at_rest(files)
        try:
            yield program
        finally:
            program.stop()
