"""The Windows program on displays at 125, 150 and 200 % (120, 144 and 192 dots per inch): the
window, its units, its fonts and pictures are the form's numbers scaled, drawn sharp; the drag
follows the pointer and the edge hide leaves the scaled strip. The form's numbers are at 96 DPI."""

import contextlib
import os
import unittest

from harness import (AWAY, BARE_SURFACE, CLOSE_BUTTON, MINIMISE_BUTTON, NEXT_BAR, QUOTE_TEXT, SKY_BLUE, TITLE_LABEL,
                     WINDOW_SIZE, DesktopCase, center, quote_site)
from waits import wait_until
from xdisplay import SCREEN_SIZE, is_blackish, is_whitish

QUOTE = "学而不思则罔，思而不学则殆。"
SITE = quote_site("1", {"1": QUOTE})


def blocky_share(shot):
    """Of the neighbouring columns and rows that show more than a flat field, the share that are
    exact copies of each other: a picture enlarged by repeating pixels has a third of them so."""
    columns = [tuple(shot.pixel(x, y) for y in range(shot.y, shot.y + shot.height))
               for x in range(shot.x, shot.x + shot.width)]
    rows = [tuple(shot.row(y)) for y in range(shot.y, shot.y + shot.height)]
    pairs = [(a, b) for lines in (columns, rows) for a, b in zip(lines, lines[1:]) if len(set(a)) > 1]
    return sum(a == b for a, b in pairs) / max(1, len(pairs))


@unittest.skipUnless(os.environ.get("QC_DESKTOP_BACKEND") == "win32", "the Windows program's own scaling")
class ScaledDisplay(DesktopCase):
    """Run at the scale of each subclass's `log_pixels`."""

    def px(self, value):
        """A form length at the display's scale, to the nearest pixel, halves away from zero."""
        scaled = abs(value) * self.log_pixels
        return (scaled + 48) // 96 * (1 if value >= 0 else -1)

    def scaled_rect(self, rect):
        left, top, width, height = rect
        px = self.px
        return (px(left), px(top), px(left + width) - px(left), px(top + height) - px(top))

    def setUp(self):
        super().setUp()
        px = self.px
        # Centred in form units on the screen as the program sees it, then scaled.
        screen_form = (SCREEN_SIZE[0] * 96 // self.log_pixels, SCREEN_SIZE[1] * 96 // self.log_pixels)
        self.start = (px((screen_form[0] - WINDOW_SIZE[0]) // 2), px((screen_form[1] - WINDOW_SIZE[1]) // 2))
        self.size = (px(WINDOW_SIZE[0]), px(WINDOW_SIZE[1]))
        self.strip = px(3)

    def launch_at_rest(self, files):
        """As the harness's, with the minimise button in its scaled place."""
        self.desktop.move_mouse(*AWAY)
        program = self.launch_shown(files)
        at_rest = self.shot_of(program, MINIMISE_BUTTON).data
        self.desktop.move_mouse(*self.at(program, center(MINIMISE_BUTTON)))
        wait_until(lambda: self.shot_of(program, MINIMISE_BUTTON).data != at_rest, "the minimise button drawn hovered")
        return program

    @contextlib.contextmanager
    def launched(self, files):
        program = self.launch_at_rest(files)
        try:
            yield program
        finally:
            program.stop()

    def at(self, program, point):
        left, top, _, _ = program.geometry()
        return left + self.px(point[0]), top + self.px(point[1])

    def shot_of(self, program, rect):
        left, top, _, _ = program.geometry()
        x, y, width, height = self.scaled_rect(rect)
        return self.desktop.grab((left + x, top + y, width, height))

    def test_the_window_opens_centred_at_the_scaled_size_with_its_units_in_their_scaled_places(self):
        program = self.launch_shown(SITE)
        self.assertEqual(program.geometry(), (*self.start, *self.size))
        points = (BARE_SURFACE, (180, 29), (180, 203), center(QUOTE_TEXT))

        def colours():
            whole = self.shot_of(program, (0, 0, *WINDOW_SIZE))
            return [whole.pixel(*self.at(program, point)) for point in points]
        # Shown is not yet painted: the first frame may still be on its way.
        wait_until(lambda: colours() == [SKY_BLUE] * len(points), "the window painted sky blue", timeout=5)
        for name, rect in (("关闭", CLOSE_BUTTON), ("最小化", MINIMISE_BUTTON), ("图形按钮1", NEXT_BAR)):
            with self.subTest(button=name):
                pixels = list(self.shot_of(program, rect).pixels())
                self.assertGreaterEqual(sum(map(is_whitish, pixels)), 10, "no white glyph in the scaled place")
                self.desktop.move_mouse(*self.at(program, (rect[0] + 1, rect[1] + 1)))
                wait_until(lambda: sum(map(is_blackish, self.shot_of(program, rect).pixels())) >= 10,
                           f"the {name} glyph black under the pointer at its scaled place", timeout=3)
                self.desktop.move_mouse(*AWAY)

        # The quotation's characters are the form's 16 pixels scaled, ink a little less.
        self.desktop.click(*self.at(program, center(NEXT_BAR)))
        text = QUOTE_TEXT
        wait_until(lambda: any(map(is_whitish, self.shot_of(program, text).pixels())), "the quotation drawn")
        shot = self.shot_of(program, text)
        inked = [y for y in range(shot.y, shot.y + shot.height) if any(map(is_whitish, shot.row(y)))]
        self.assertGreaterEqual(max(inked) - min(inked) + 1, self.px(12), "the quotation's font is not scaled")
        self.assertLessEqual(max(inked) - min(inked) + 1, self.px(20), "the quotation wraps onto a second line")

    def test_a_drag_moves_the_window_as_far_as_the_pointer(self):
        program = self.launch_at_rest(SITE)
        self.desktop.drag(self.at(program, center(TITLE_LABEL)), (150, 75))
        # The window moves in whole form units: at most one short of the pointer's pixels.
        unit = self.log_pixels / 96

        def followed():
            left, top, width, height = program.geometry()
            moved = (left - self.start[0], top - self.start[1])
            return (width, height) == self.size and all(0 <= step - m < unit for step, m in zip((150, 75), moved))
        wait_until(followed, "the window moved by (150, 75) after the drag, to within a form unit")

    def test_each_edge_hides_the_window_behind_the_scaled_strip_until_the_pointer_comes_over_it(self):
        (left, top), (width, height), strip = self.start, self.size, self.strip
        grip = self.px(center(TITLE_LABEL)[0]), self.px(center(TITLE_LABEL)[1])
        # Each drag takes the grip to a pixel from the edge: the window crosses it at every scale.
        edges = (
            ("left", (1 - left - grip[0], 0), (0, top, strip, height), (2, top + 150), (0, top, width, height)),
            ("right", (SCREEN_SIZE[0] - 2 - left - grip[0], 0), (SCREEN_SIZE[0] - strip, top, strip, height),
             (SCREEN_SIZE[0] - 2, top + 150), (SCREEN_SIZE[0] - width, top, width, height)),
            ("top", (0, 1 - top - grip[1]), (left, 0, width, strip), (left + 150, 2), (left, 0, width, height)),
        )
        for edge, drag, hidden, strip, revealed in edges:
            with self.subTest(edge=edge), self.launched(SITE) as program:
                self.desktop.drag(self.at(program, center(TITLE_LABEL)), drag)
                self.desktop.move_mouse(*AWAY)
                wait_until(lambda: program.geometry() == hidden, f"the window hidden at the {edge} edge as {hidden}")
                self.desktop.move_mouse(*strip)
                wait_until(lambda: program.geometry() == revealed, f"the window back from the {edge} edge")

    def test_the_pictures_are_enlarged_smoothly_not_by_repeating_pixels(self):
        program = self.launch_shown(SITE)
        for name, rect in (("关闭", CLOSE_BUTTON), ("图形按钮1", (165, 205, 30, 20))):
            with self.subTest(picture=name):
                share = blocky_share(self.shot_of(program, rect))
                self.assertLess(share, 0.1, f"{share:.0%} of the {name} picture's lines repeat the one beside")


class AtOneHundredAndTwentyFivePercent(ScaledDisplay):
    log_pixels = 120


class AtOneHundredAndFiftyPercent(ScaledDisplay):
    log_pixels = 144


class AtTwoHundredPercent(ScaledDisplay):
    log_pixels = 192


class AtOneHundredAndFiftyPercentUnderOpenbox(ScaledDisplay):
    """Where a window manager takes the window's moves and frames it."""
    log_pixels = 144
    window_manager = "openbox"


del ScaledDisplay  # a base, not a case of its own


if __name__ == "__main__":
    unittest.main()
