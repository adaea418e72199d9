"""The tray icon and its menu, the two window buttons, and the advertisement label,
with trayer as the tray host."""

import time
import unittest

from harness import (ADVERT_LABEL_HEIGHT, ADVERT_LABEL_ORIGIN, BARE_SURFACE, CLOSE_BUTTON, MINIMISE_BUTTON,
                     TITLE_LABEL, DesktopCase, center, quote_site)
from waits import wait_until
from xdisplay import is_whitish, longest_run

SITE = dict(numbers="1", quotes={"1": "知者不惑，仁者不忧，勇者不惧。"})
ADVERT_CAPTION = "栖云阁好书推荐"  # seven characters of 12 pixels
ADVERT_WIDTH = 120
# Qt takes a second press within its double-click interval (400 ms) as a double click.
BEYOND_DOUBLE_CLICK = 0.5


class TrayAndButtons(DesktopCase):
    tray = True
    last_tray_click = 0.0

    def click_tray_icon(self, button=1, spaced=True):
        if spaced:
            time.sleep(max(0.0, self.last_tray_click + BEYOND_DOUBLE_CLICK - time.monotonic()))
        self.desktop.click(*self.desktop.tray_icon_centre(), button=button)
        self.last_tray_click = time.monotonic()

    def open_menu(self, spaced=True, what="the tray menu after a right click on the icon"):
        self.click_tray_icon(button=3, spaced=spaced)
        return wait_until(self.desktop.menu, what, timeout=3)

    def choose(self, downs):
        """Pops up the tray menu and picks its item number downs from the keyboard."""
        self.open_menu()
        self.desktop.key(*["Down"] * downs, "Return")
        wait_until(lambda: self.desktop.menu() is None, "the tray menu to close")

    def highlighted_menu(self, *keys):
        """The menu's picture once the keys have moved its highlight; the menu is closed again."""
        menu = self.open_menu()
        rect = (menu.left, menu.top, menu.width, menu.height)
        unlit = self.desktop.grab(rect).data
        self.desktop.key(*keys)

        def settled():
            first = self.desktop.grab(rect).data
            time.sleep(0.1)
            return first != unlit and first == self.desktop.grab(rect).data and first

        picture = wait_until(settled, "the menu highlight to move and settle")
        self.desktop.key("Escape")
        wait_until(lambda: self.desktop.menu() is None, "the tray menu to close")
        return picture

    def test_menu_items_act_in_order_and_the_last_one_exits(self):
        program = self.launch_shown(quote_site(**SITE))
        place = program.position()

        self.choose(2)  # 隐藏语录
        wait_until(lambda: not program.is_shown(), "隐藏语录 to hide the window")
        self.choose(1)  # 显示语录
        wait_until(program.is_shown, "显示语录 to show the window")
        self.assertEqual(program.position(), place)
        self.choose(4)  # 当前版本v1.0: nothing
        self.choose(3)  # 晴窗拾句官网
        wait_until(self.desktop.opened_urls, "晴窗拾句官网 to open the site")
        self.assertEqual(self.desktop.opened_urls(), [self.quote_server.url],
                         "only the site opens, and the version item opens nothing")
        self.assertTrue(program.is_shown())

        # Up from no highlight reaches the last item; five steps down reach it too, and a
        # sixth wraps to the first: five items, 退出 last.
        self.assertEqual(self.highlighted_menu("Up"), self.highlighted_menu(*["Down"] * 5))
        self.assertEqual(self.highlighted_menu("Down"), self.highlighted_menu(*["Down"] * 6))
        self.open_menu()
        self.desktop.key("Up", "Return")
        self.assertEqual(program.wait_for_exit(), 0)
        wait_until(lambda: self.desktop.tray_icon() is None, "the tray icon to go")

    def test_a_quick_second_right_click_pops_the_menu_up_again(self):
        self.launch_shown(quote_site(**SITE))
        self.open_menu()
        self.desktop.key("Escape")
        wait_until(lambda: self.desktop.menu() is None, "the tray menu to close")
        # Every right-button release asks for the menu, however soon after the last.
        self.open_menu(spaced=False, what="the tray menu for a second right click within 400 ms of the first")

    def test_minimise_hides_to_the_tray_and_a_left_click_brings_the_window_back_in_place(self):
        program = self.launch_at_rest(quote_site(**SITE))
        left, top = program.position()
        self.desktop.drag(program.at(*center(TITLE_LABEL)), (120, -90))
        moved = program.wait_for_position((left + 120, top - 90), "the window to follow the title label")

        self.desktop.click(*program.at(*center(MINIMISE_BUTTON)))
        wait_until(lambda: not program.is_shown(), "最小化 to hide the window")
        self.assertIsNotNone(self.desktop.tray_icon(), "hiding took the tray icon away")
        self.click_tray_icon()
        wait_until(program.is_shown, "a left click on the tray icon to show the window")
        self.assertEqual(program.position(), moved)

    def test_close_button_ends_the_program(self):
        program = self.launch_shown(quote_site(**SITE))
        self.desktop.tray_icon_centre()
        self.desktop.click(*program.at(*center(CLOSE_BUTTON)))
        self.assertEqual(program.wait_for_exit(), 0)
        wait_until(lambda: self.desktop.tray_icon() is None, "the tray icon to go")

    def test_advert_label_underlines_for_good_and_a_press_opens_only_web_links(self):
        web_link = "http://127.0.0.1:9/advert?from=qingchuang"
        for link, opened in ((web_link, [web_link]), ("file:///etc/passwd", [])):
            with self.subTest(link=link):
                program = self.launch_shown(quote_site(**SITE, caption=ADVERT_CAPTION, link=link,
                                                       width=str(ADVERT_WIDTH)))
                label = program.screen_rect((*ADVERT_LABEL_ORIGIN, ADVERT_WIDTH, ADVERT_LABEL_HEIGHT))

                def widest_white_line():
                    shot = self.desktop.grab(label)
                    return max(longest_run(shot.row(y), is_whitish) for y in range(shot.y, shot.y + shot.height))

                # No stroke of a glyph is wider than one 12-pixel character; an underline
                # runs under the whole caption.
                wait_until(widest_white_line, "the caption to be drawn")
                self.assertLess(widest_white_line(), 20, "underlined before the pointer came")
                for step in range(4):
                    self.desktop.move_mouse(label[0] + 10 + 15 * step, label[1] + 12)
                self.desktop.move_mouse(*program.at(*BARE_SURFACE))
                wait_until(lambda: widest_white_line() >= 12 * len(ADVERT_CAPTION) - 10,
                           "the caption to stay underlined after the pointer left", timeout=3)

                place = program.position()
                self.desktop.drag((label[0] + 30, label[1] + 12), (40, 20))
                if not opened:
                    # The site from the menu is opened after the press, so the press had its turn.
                    self.choose(3)
                    opened = [self.quote_server.url]
                wait_until(self.desktop.opened_urls, "the link to be opened")
                self.assertEqual(self.desktop.opened_urls(), opened)
                self.assertEqual(program.position(), place, "a press on the label moved the window")
                program.stop()


if __name__ == "__main__":
    unittest.main()
