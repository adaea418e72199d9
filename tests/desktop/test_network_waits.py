"""The window while the program waits for a stalled server: painted, closable, and
deaf to other input; and server files that must not take the window over."""

import re
import signal
import time
import unittest

from harness import CLOSE_BUTTON, MINIMISE_BUTTON, NEXT_BAR, TITLE_LABEL, DesktopCase, center, quote_site
from loopback import Redirect, SilentNameServerNamespace, network_namespaces_permitted
from waits import wait_until

QUOTES = {"1": "学而时习之", "2": "温故而知新", "3": "知之为知之"}
# The program gives a silent server 5 s; everything a test awaits during a stall
# must come well before that, or the read's own end would be taken for it.
WITHIN_THE_STALL = 3.0
BEYOND_DOUBLE_CLICK = 0.6
# However the program is ended, and whatever it waits for, it is gone within this.
AT_ONCE = 0.5


def is_quotation(request):
    return request.path.startswith("/yulu/c/")


class WaitsOnBareX(DesktopCase):
    tray = True  # so 最小化 hides the window; with no tray it is iconified instead

    def quotation_requests(self):
        return [r for r in self.requests.of("quotes") if is_quotation(r)]

    def click_into_a_stalled_read(self):
        """A shown program whose next quotation read the server leaves unanswered."""
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES))
        self.quote_server.stalls = lambda path: path.startswith("/yulu/c/")
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        wait_until(self.quotation_requests, "the quotation request")
        return program

    def test_the_window_repaints_during_a_stalled_read(self):
        program = self.click_into_a_stalled_read()
        bar = program.screen_rect(NEXT_BAR)
        hovered = self.desktop.grab(bar).data
        # Off the bar, its picture goes back to normal; a frozen window would keep it.
        self.desktop.move_mouse(*program.at(*center(TITLE_LABEL)))
        wait_until(lambda: self.desktop.grab(bar).data != hovered, "the bar to be repainted unhovered",
                   timeout=WITHIN_THE_STALL)
        self.assertIsNone(program.process.poll())

    def test_clicks_into_a_stalled_read_cause_one_read_not_three(self):
        program = self.click_into_a_stalled_read()
        for _ in range(2):
            time.sleep(BEYOND_DOUBLE_CLICK)
            self.desktop.click(*program.at(*center(NEXT_BAR)))
        self.quote_server.release()
        wait_until(lambda: len(self.requests.of("probe")) >= 2, "the online check that ends the first click")
        # A click replayed after the wait would have sent its read before a
        # hover made now is drawn.
        program.wait_until_input_handled()
        self.assertEqual(len(self.quotation_requests()), 1, "clicks made during the wait were replayed")
        self.assertEqual(len(self.requests.of("probe")), 2)

    def assert_ends_at_once(self, program, way_out):
        way_out(program)
        started = time.monotonic()
        program.wait_for_exit(timeout=10.0)
        self.assertLess(time.monotonic() - started, AT_ONCE, "the program ended only after its wait")

    def test_esc_during_a_stalled_read_ends_the_program_at_once(self):
        program = self.click_into_a_stalled_read()
        self.desktop.focus(program.window_id)

        self.assert_ends_at_once(program, lambda _: self.desktop.key("Escape"))
        self.assertEqual(program.process.returncode, 0)
        self.assertEqual(len(self.requests.of("probe")), 1, "a probe was sent after the window had gone")

    def test_close_button_and_sigterm_end_a_stalled_read_at_once(self):
        ways_out = {
            "关闭": (lambda program: self.desktop.click(*program.at(*center(CLOSE_BUTTON))), 0),
            "SIGTERM": (lambda program: program.process.send_signal(signal.SIGTERM), -signal.SIGTERM),
        }
        for name, (way_out, code) in ways_out.items():
            with self.subTest(name):
                program = self.click_into_a_stalled_read()
                self.assert_ends_at_once(program, way_out)
                self.assertEqual(program.process.returncode, code)

    def test_esc_and_the_close_button_end_a_read_waiting_on_a_name_lookup_at_once(self):
        # The quotations are sent on to a host whose name server never answers.
        if not network_namespaces_permitted():
            self.skipTest("network namespaces are not permitted here")
        namespace = SilentNameServerNamespace()
        self.addCleanup(namespace.close)
        files = quote_site(",".join(QUOTES), QUOTES)
        files.update({f"/yulu/c/{n}.txt": Redirect(f"http://quotes.example/yulu/c/{n}.txt") for n in QUOTES})
        ways_out = {
            "Esc": lambda _: self.desktop.key("Escape"),
            "关闭": lambda program: self.desktop.click(*program.at(*center(CLOSE_BUTTON))),
        }
        for name, way_out in ways_out.items():
            with self.subTest(name):
                program = self.launch(files, namespace)
                program.wait_for_window()
                wait_until(lambda: self.requests.of("probe"), "the start-up online check")
                self.desktop.click(*program.at(*center(NEXT_BAR)))
                wait_until(self.quotation_requests, "the quotation request")
                self.desktop.focus(program.window_id)
                time.sleep(0.3)  # well into the lookup of the host the answer names
                self.assert_ends_at_once(program, way_out)
                self.assertEqual(program.process.returncode, 0)

    def test_the_tray_menu_opens_during_a_stalled_read_and_its_exit_ends_the_program(self):
        # At start, before the window shows, the tray icon is all the user can reach.
        program = self.launch(quote_site(",".join(QUOTES), QUOTES), stalled=lambda path: path == "/yulu/bh/x.txt")
        self.desktop.click(*self.desktop.tray_icon_centre(), button=3)
        menu = wait_until(self.desktop.menu, "the tray menu during the stalled read", timeout=WITHIN_THE_STALL)
        # By the mouse: under a window manager Wine cannot give its menu the keyboard.
        exit_item = (menu.left + menu.width // 2, menu.top + menu.height - menu.height // 10)
        self.assert_ends_at_once(program, lambda _: self.desktop.click(*exit_item))
        self.assertEqual(program.process.returncode, 0)
        self.assertEqual(self.requests.of("probe"), [], "the start-up went on after 退出")

    def test_a_server_width_never_lets_the_advert_cover_the_window_buttons(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTES["1"]}, link="http://127.0.0.1:9/advert",
                                               width="99999"))
        self.desktop.click(*program.at(*center(MINIMISE_BUTTON)))
        wait_until(lambda: not program.is_shown(), "最小化 to hide the window")
        self.assertEqual(self.desktop.opened_urls(), [], "最小化 opened the advertisement")

        program = self.launch_shown(quote_site("1", {"1": QUOTES["1"]}, link="http://127.0.0.1:9/advert",
                                               width="99999"))
        self.desktop.click(*program.at(*center(CLOSE_BUTTON)))
        self.assertEqual(program.wait_for_exit(), 0)
        self.assertEqual(self.desktop.opened_urls(), [], "关闭 opened the advertisement")

    def test_a_list_ending_in_a_line_break_names_only_existing_files(self):
        program = self.launch_shown(quote_site(",".join(QUOTES) + "\r\n", QUOTES))
        # The last number is drawn in a third of the clicks; twelve miss it once in a hundred runs.
        for click in range(1, 13):
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            wait_until(lambda: len(self.requests.of("probe")) == 1 + click, f"click {click} to end")
            time.sleep(BEYOND_DOUBLE_CLICK)
        # A piece with a line break in it makes an address that is refused unsent.
        requested = [re.fullmatch(r"/yulu/c/(.*)\.txt", r.path).group(1) for r in self.quotation_requests()]
        self.assertEqual(len(requested), 12, "clicks that requested nothing")
        self.assertLessEqual(set(requested), set(QUOTES))


class WaitsUnderOpenbox(WaitsOnBareX):
    window_manager = True

    def test_the_window_managers_close_during_a_stalled_read_ends_the_program_at_once(self):
        program = self.click_into_a_stalled_read()
        self.desktop.focus(program.window_id)

        self.assert_ends_at_once(program, lambda _: self.desktop.key("alt+F4"))
        self.assertEqual(program.process.returncode, 0)


if __name__ == "__main__":
    unittest.main()
