"""Message boxes under a window manager: they block neither the window nor the tray,
offer no maximise button, fit their caption, speak the user's language, and stand
centred on the work area, frame included."""

import unittest

from harness import NEXT_BAR, QUOTE_TEXT, TITLE, DesktopCase, center, quote_site
from waits import wait_until

SITE = quote_site("1,2", {"1": "学而时习之，不亦说乎？", "2": "温故而知新，可以为师矣。"})
SCREENSHOT = "/tmp/qingchuang-copy-box.png"


class CentredBox:
    """The case for any window manager: it frames the box, and may keep panels off the work area."""

    def test_the_copy_box_stands_centred_on_the_work_area_frame_included(self):
        program = self.launch_shown(SITE)
        self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
        box = program.wait_for_box(TITLE)
        area = self.desktop.work_area()
        wanted = (area[0] + area[2] / 2, area[1] + area[3] / 2)

        def centre():
            left, top, width, height = self.desktop.framed(box.id)
            return left + width / 2, top + height / 2

        try:
            # The window manager frames the box a moment after it is shown.
            wait_until(lambda: all(abs(a - b) <= 1 for a, b in zip(centre(), wanted)), "the box to be centred")
        except AssertionError as error:
            raise AssertionError(f"{error}: its centre at {centre()}, the work area's {wanted} "
                                 f"(work area {area}, box {self.desktop.framed(box.id)})") from None
        program.accept_box(box)


class MessageBoxes(CentredBox, DesktopCase):
    tray = True
    window_manager = "openbox"

    def quotation_requests(self):
        return [r for r in self.requests.of("quotes") if r.path.startswith("/yulu/c/")]

    def test_a_click_on_the_bar_while_the_copy_box_is_up_fetches_a_quotation(self):
        program = self.launch_shown(SITE, env={"LANG": "zh_CN.UTF-8"})
        self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
        box = program.wait_for_box(TITLE)
        self.desktop.save_png((box.left - 40, box.top - 40, box.width + 80, box.height + 80), SCREENSHOT)

        self.desktop.click(*program.at(*center(NEXT_BAR)))
        wait_until(self.quotation_requests, "a quotation to be fetched while the box is up")
        self.assertTrue(self.desktop.is_viewable(box.id), "the click closed the box")
        program.accept_box(box)
        self.assertIsNone(program.process.poll())

    def test_the_box_has_no_maximise_button_and_fits_its_caption(self):
        program = self.launch_shown(SITE)
        self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
        box = program.wait_for_box(TITLE)
        actions = wait_until(lambda: self.desktop.tool("xprop", "-id", str(box.id), "_NET_WM_ALLOWED_ACTIONS")
                             .partition("=")[2], "openbox to manage the box")
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertNotIn("MAXIMIZE", actions)
        # Openbox's title bar: its icon and buttons, about 100 pixels, and four characters of
        # caption, 13 each. Narrower, openbox shows "晴…" or "晴…句". The width is read
        # once openbox manages the box, as the user sees it.
        width = self.desktop.geometry(box.id)[2]
        self.assertGreaterEqual(width, 100 + 4 * 13, f"the caption would be cut off (first seen {box.width} wide)")
        program.accept_box(box)


class CentredUnderIceWM(CentredBox, DesktopCase):
    window_manager = "icewm"


if __name__ == "__main__":
    unittest.main()
