"""Start-up against the quote server, online and offline, and the quotation a click
fetches and a double click copies."""

import os
import re
import tempfile
import time
import unittest

from harness import BROWSER_AGENT, NEXT_BAR, QUOTE_TEXT, SKY_BLUE, TITLE, DesktopCase, box_text_cells, center, quote_site
from loopback import LoopbackOnlyNamespace, network_namespaces_permitted
from waits import run, wait_until
from xdisplay import is_whitish

START_READS = ["/yulu/bh/x.txt", "/yulu/tuijian/1.txt", "/yulu/tuijian/2.txt", "/yulu/tuijian/3.txt"]
BACKGROUND_PAGE = "/yulu/bh/index.html"
QUOTES = {
    "7": "学而不思则罔，思而不学则殆。——《论语》",
    "12": "“千里之行，始于足下。” 老子 (Lao Tzu) 100%",
    "31": "知者不惑，仁者不忧，勇者不惧。",
}
OFFLINE_CAPTION = "栖云阁温馨提示"


class StartupAndQuotes(DesktopCase):
    tray = True

    def assert_box_says(self, box, characters, message):
        # A box is mapped before its text is painted: measure until it matches or time runs out.
        measured = []

        def says_it():
            measured.append(box_text_cells(self.desktop, box))
            return abs(measured[-1] / characters - 1.0) <= 0.15

        try:
            wait_until(says_it, "the box's line", timeout=5)
        except AssertionError:
            self.fail(f"the box's line is {measured[-1]:.1f} characters wide, not that of {message!r}")

    def assert_browser_read(self, request, path):
        self.assertEqual(request.line, f"GET {path} HTTP/1.0")
        self.assertEqual(sorted(request.headers), sorted([
            ("Host", self.quote_server.url[len("http://"):-1]),
            ("User-Agent", BROWSER_AGENT),
            ("Accept", "*/*"),
        ]), f"headers of {path}")

    def test_online_start_reads_the_server_then_checks_online_and_shows_an_empty_window(self):
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES))
        wait_until(lambda: any(r.path == BACKGROUND_PAGE for r in self.requests.all()),
                   "the hidden view to load the background page")
        # The hidden view loads on its own schedule; everything else is strictly in order.
        in_order = [r for r in self.requests.all() if r.path != BACKGROUND_PAGE]
        self.assertEqual([(r.server, r.path) for r in in_order],
                         [("quotes", path) for path in START_READS] + [("probe", "/")])
        for request, path in zip(in_order, START_READS):
            self.assert_browser_read(request, path)
        probe = in_order[-1]
        self.assertRegex(probe.line, r"^GET / HTTP/1\.[01]$")
        self.assertEqual(probe.header_map().get("user-agent"), "test")
        self.assertEqual(probe.header_map().get("cache-control"), "no-cache")

        # The window is shown only after the start-up handler has returned: a box of its online check
        # would be up already, and would have kept the window from showing.
        self.assertEqual(self.desktop.program_windows(OFFLINE_CAPTION), [], "the offline box came up online")
        self.assertEqual([w.id for w in self.desktop.program_windows(TITLE)], [program.window_id])
        # Shown is not yet painted: a first frame may still be on its way.
        wait_until(lambda: set(self.desktop.grab(program.screen_rect(QUOTE_TEXT)).pixels()) == {SKY_BLUE},
                   "the quotation box painted empty at start", timeout=5)
        self.assertIsNotNone(wait_until(self.desktop.tray_icon, "the tray icon"))

    def test_click_shows_a_drawn_quotation_and_double_click_copies_exactly_it(self):
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES))
        text_centre = program.at(*center(QUOTE_TEXT))
        bar_centre = program.at(*center(NEXT_BAR))

        with self.desktop.clipboard_holding("旧的剪贴板内容"):
            self.desktop.click(*text_centre, repeat=2)
            box = program.wait_for_box(TITLE)
            self.assertEqual(self.desktop.clipboard(), "", "copying the empty box must empty the clipboard")
            self.assert_box_says(box, len("复制语录为空"), "复制语录为空")
            program.accept_box(box)

        self.desktop.click(*bar_centre)
        fetch = wait_until(lambda: next((r for r in self.requests.of("quotes")
                                         if r.path.startswith("/yulu/c/")), None), "the quotation request")
        number = re.fullmatch(r"/yulu/c/(.*)\.txt", fetch.path).group(1)
        self.assertIn(number, QUOTES, f"{fetch.path} is not a quotation of the served list")
        self.assert_browser_read(fetch, fetch.path)
        wait_until(lambda: len(self.requests.of("probe")) == 2, "the online check after the click")
        wait_until(lambda: any(map(is_whitish, self.desktop.grab(program.screen_rect(QUOTE_TEXT)).pixels())),
                   "the quotation to be drawn")

        time.sleep(0.6)  # so the next two clicks are not taken for a continued multi-click
        self.desktop.click(*text_centre, repeat=2)
        box = program.wait_for_box(TITLE)
        self.assertEqual(self.desktop.clipboard(), QUOTES[number])
        self.assert_box_says(box, len("复制成功"), "复制成功")
        program.accept_box(box)
        # A click after the copy still loads a quotation: the program went on.
        self.desktop.click(*bar_centre)
        wait_until(lambda: len([r for r in self.requests.of("quotes") if r.path.startswith("/yulu/c/")]) == 2
                   or program.process.poll() is not None, "the next quotation request")
        self.assertIsNone(program.process.poll(), "the program ended after the copy")

    def test_a_folder_server_needs_no_network_and_gives_its_quotations_as_a_web_server_does(self):
        folder = tempfile.mkdtemp(prefix="晴窗 site ", dir=self.desktop.root)
        for path, data in quote_site(",".join(QUOTES), QUOTES).items():
            os.makedirs(os.path.dirname(folder + path), exist_ok=True)
            with open(folder + path, "wb") as file:
                file.write(data)
        # On a machine whose cable is pulled, where a check of the network would end the program.
        namespace = None
        if network_namespaces_permitted():
            namespace = LoopbackOnlyNamespace()
            self.addCleanup(namespace.close)
        program = self.launch({}, namespace, server_url=self.desktop.folder_url(folder))
        program.wait_for_window()
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        wait_until(lambda: any(map(is_whitish, self.desktop.grab(program.screen_rect(QUOTE_TEXT)).pixels())),
                   "the quotation to be drawn")
        time.sleep(0.6)  # so the double click is not taken for a continued multi-click
        with self.desktop.clipboard_holding("旧的剪贴板内容"):
            self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
            program.accept_box(program.wait_for_box(TITLE))
            self.assertIn(self.desktop.clipboard(), QUOTES.values())
        self.assertEqual(self.requests.of("quotes"), [], "the web server was asked in the folder's place")
        self.assertEqual(self.requests.of("probe"), [], "the network was checked for reads that never travel")
        self.assertEqual(self.desktop.program_windows(OFFLINE_CAPTION), [])

    def test_offline_start_says_so_and_ends_without_showing_the_window(self):
        if not network_namespaces_permitted():
            self.skipTest("network namespaces are not permitted here")
        namespace = LoopbackOnlyNamespace()
        self.addCleanup(namespace.close)
        reach = run(namespace.command(["xdpyinfo"]), env=self.desktop.env, check=False)
        self.assertEqual(reach.returncode, 0, f"the namespace cannot reach Xvfb: {reach.stderr[-300:]!r}")

        program = self.launch(quote_site(",".join(QUOTES), QUOTES), namespace)
        box = program.wait_for_box(OFFLINE_CAPTION, timeout=20)
        self.assertEqual(self.desktop.program_windows(TITLE), [], "the window showed before the offline box")
        self.assertEqual([r.path for r in self.requests.of("quotes") if r.path != BACKGROUND_PAGE], START_READS,
                         "all four reads come before the online check")
        wait_until(self.desktop.tray_icon, "the tray icon while the box is up")
        # Asked for at its step of the start-up, not once the window shows, which it never does here.
        wait_until(lambda: any(r.path == BACKGROUND_PAGE for r in self.requests.of("quotes")),
                   "the hidden view to load the background page while the offline box is up")
        program.accept_box(box)
        self.assertEqual(program.wait_for_exit(), 0)
        wait_until(lambda: self.desktop.tray_icon() is None, "the tray icon to go")

    def test_network_lost_after_a_click_says_so_and_ends(self):
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES))
        self.probe_server.stop()
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        box = program.wait_for_box(TITLE, timeout=20)
        self.assertTrue(any(r.path.startswith("/yulu/c/") for r in self.requests.of("quotes")),
                        "the quotation is read before the online check")
        self.assert_box_says(box, len("网络连接中断，请检查网络后重试！"), "网络连接中断，请检查网络后重试！")
        program.accept_box(box)
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
