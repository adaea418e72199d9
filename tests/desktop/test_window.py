"""The window as the user first sees it: place, frame, colours, button glyphs, Esc."""

import unittest

from harness import (ADVERT_LABEL_HEIGHT, ADVERT_LABEL_ORIGIN, BARE_SURFACE, CLOSE_BUTTON, MINIMISE_BUTTON, NEXT_BAR,
                     QUOTE_TEXT, SKY_BLUE, WINDOW_SIZE, DesktopCase, center, quote_site)
from waits import wait_until
from xdisplay import SCREEN_SIZE, is_blackish, is_whitish

SCREENSHOT = "/tmp/qingchuang-window.png"
QUOTE = "学而不思则罔，思而不学则殆。知之为知之，不知为不知，是知也。温故而知新，可以为师矣。——《论语》"
# Far more than the 170-pixel box can show: it must wrap and clip, never scroll.
LONG_QUOTE = "天行健，君子以自强不息；地势坤，君子以厚德载物。" * 12


def is_blue_white_blend(colour):
    """Antialiased white text on the sky blue mixes both in one proportion on every
    channel; a frame, a scroll bar or a text of another colour does not."""
    shares = [(value - blue) / (255 - blue) for value, blue in zip(colour, SKY_BLUE)]
    return all(-0.02 <= share <= 1.02 for share in shares) and max(shares) - min(shares) <= 0.12


class Window(DesktopCase):

    def test_opens_centred_borderless_and_sized_by_the_form(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTE}))
        left = (SCREEN_SIZE[0] - WINDOW_SIZE[0]) // 2
        top = (SCREEN_SIZE[1] - WINDOW_SIZE[1]) // 2
        self.assertEqual(program.geometry(), (left, top, *WINDOW_SIZE))
        # Motif hints: flags bit 2 says the decorations field counts, and it asks for none.
        hints = self.desktop.tool("xprop", "-id", str(program.window_id), "_MOTIF_WM_HINTS")
        flags, _, decorations = (int(value, 16) for value in hints.split("=")[1].split(",")[:3])
        self.assertTrue(flags & 2 and decorations == 0, f"a window manager would draw a frame: {hints}")

    def test_surface_is_sky_blue_and_button_glyphs_darken_under_the_pointer(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTE}))
        points = (BARE_SURFACE, (180, 29), (180, 203), center(QUOTE_TEXT))

        def colours():
            whole = self.desktop.grab(program.screen_rect((0, 0, *WINDOW_SIZE)))
            return [whole.pixel(*program.at(*point)) for point in points]
        # Shown is not yet painted: the first frame may still be on its way.
        wait_until(lambda: colours() == [SKY_BLUE] * len(points), f"sky blue at the window points {points}",
                   timeout=5)

        away = program.at(*center(QUOTE_TEXT))
        for name, rect in (("关闭", CLOSE_BUTTON), ("最小化", MINIMISE_BUTTON), ("图形按钮1", NEXT_BAR)):
            with self.subTest(button=name):
                corner = program.at(rect[0] + 1, rect[1] + 1)  # over the button, off its glyph
                for pointer, lit, unlit, state in ((away, is_whitish, is_blackish, "at rest"),
                                                   (corner, is_blackish, is_whitish, "hovered"),
                                                   (away, is_whitish, is_blackish, "left again")):
                    self.desktop.move_mouse(*pointer)
                    self.wait_for_glyph(program, rect, lit, unlit, f"the {name} glyph {state}")

    def test_a_press_dragged_off_the_bar_turns_white_again_and_clicks_nothing(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTE}))
        self.desktop.move_mouse(*program.at(NEXT_BAR[0] + 1, NEXT_BAR[1] + 1))
        self.desktop.press()
        self.wait_for_glyph(program, NEXT_BAR, is_blackish, is_whitish, "the pressed bar's glyph")
        self.desktop.move_mouse(*program.at(*center(QUOTE_TEXT)))
        self.wait_for_glyph(program, NEXT_BAR, is_whitish, is_blackish, "the glyph dragged off with the button held")
        self.desktop.release()
        # The program handles Esc after the release, so a click raised by the release has loaded its quotation
        # by the time the program has ended.
        self.desktop.focus(program.window_id)
        self.desktop.key("Escape")
        self.assertEqual(program.wait_for_exit(), 0)
        fetched = [request.path for request in self.requests.of("quotes") if "/yulu/c/" in request.path]
        self.assertEqual(fetched, [], "a release outside the bar loaded a quotation")

    def test_space_and_select_on_the_bar_a_click_left_focused_fetch_nothing(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTE}))
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        text_box = program.screen_rect(QUOTE_TEXT)
        wait_until(lambda: any(map(is_whitish, self.desktop.grab(text_box).pixels())), "the quotation to be drawn")
        self.desktop.key("space", "Select", "space")
        # Esc is handled after the keys before it, so a click they raised has fetched by the end.
        self.desktop.key("Escape")
        self.assertEqual(program.wait_for_exit(), 0)
        fetched = [request.path for request in self.requests.of("quotes") if "/yulu/c/" in request.path]
        self.assertEqual(len(fetched), 1, f"the keyboard fetched quotations: {fetched}")

    def wait_for_glyph(self, program, rect, lit, unlit, what):
        def glyph_drawn():
            pixels = list(self.desktop.grab(program.screen_rect(rect)).pixels())
            return sum(map(lit, pixels)) >= 5 and not any(map(unlit, pixels))

        wait_until(glyph_drawn, f"{what} in {'white' if lit is is_whitish else 'black'} alone", timeout=3)

    def test_shown_quotation_is_white_on_blue_and_saved_for_a_look(self):
        for quote, screenshot in ((QUOTE, SCREENSHOT), (LONG_QUOTE, None)):
            with self.subTest(characters=len(quote)):
                program = self.launch_shown(quote_site("1", {"1": quote}))
                self.desktop.click(*program.at(*center(NEXT_BAR)))
                text_box = program.screen_rect(QUOTE_TEXT)
                wait_until(lambda: any(map(is_whitish, self.desktop.grab(text_box).pixels())),
                           "the quotation to be drawn")
                self.desktop.move_mouse(*program.at(*BARE_SURFACE))
                shot = self.desktop.grab(text_box)
                strays = {colour for colour in shot.pixels() if not is_blue_white_blend(colour)}
                self.assertFalse(strays, "colours other than white text on sky blue in the quotation box "
                                 f"(a scroll bar or frame?): {sorted(strays)[:8]}")
                if screenshot:
                    self.desktop.save_png(program.screen_rect((0, 0, *WINDOW_SIZE)), screenshot)
                program.stop()

    def test_an_advert_caption_with_line_breaks_draws_as_one_line_without_them(self):
        def label_pixels(caption):
            with self.launched(quote_site("1", {"1": QUOTE}, caption=caption)) as program:
                label = program.screen_rect((*ADVERT_LABEL_ORIGIN, 120, ADVERT_LABEL_HEIGHT))
                wait_until(lambda: any(map(is_whitish, self.desktop.grab(label).pixels())), "the caption drawn")
                shot = self.desktop.grab(label)
                inked_rows = [y - shot.y for y in range(shot.y, shot.y + shot.height)
                              if any(map(is_whitish, shot.row(y)))]
                return inked_rows, shot.data

        plain_rows, plain = label_pixels("栖云阁好书推荐")
        for caption in ("栖云阁好书推荐\r\n", "栖云阁\r\n好书推荐", "栖云阁好书推荐\n"):
            with self.subTest(caption=caption):
                rows, pixels = label_pixels(caption)
                self.assertEqual(rows, plain_rows, "the caption is drawn on other rows, or on two lines")
                self.assertTrue(pixels == plain, "the caption is drawn unlike the one without line breaks")

    def test_esc_ends_the_program(self):
        program = self.launch_shown(quote_site("1", {"1": QUOTE}))
        self.desktop.focus(program.window_id)
        self.desktop.key("Escape")
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
