"""The advertisement label stays drawn while the pointer moves over it: a move that changes
nothing draws nothing, and a change is drawn in one go, never over a blank label."""

import unittest

from harness import ADVERT_LABEL_HEIGHT, ADVERT_LABEL_ORIGIN, DesktopCase, quote_site
from waits import wait_until
from xdisplay import is_whitish

MOVES = 100


class AdvertLabel(DesktopCase):

    def test_the_caption_never_blanks_during_a_hundred_moves_over_it(self):
        program = self.launch_at_rest(quote_site("1", {"1": "千里之行，始于足下。"}, caption="栖云阁好书推荐"))
        label = program.screen_rect((*ADVERT_LABEL_ORIGIN, 120, ADVERT_LABEL_HEIGHT))
        wait_until(lambda: any(map(is_whitish, self.desktop.grab(label).pixels())), "the caption drawn")
        blank = 0
        for move in range(MOVES):
            # Back and forth across the caption, each move a few pixels.
            self.desktop.move_mouse(label[0] + 10 + 3 * (move % 20), label[1] + 8 + move % 3)
            if not any(map(is_whitish, self.desktop.grab(label).pixels())):
                blank += 1
        self.assertEqual(blank, 0, f"the label showed blank in {blank} of {MOVES} screenshots")


if __name__ == "__main__":
    unittest.main()
