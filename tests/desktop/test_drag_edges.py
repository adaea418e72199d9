"""Dragging the window and hiding it behind the left, right and top screen edges.
Exact positions need a display without a window manager: one would clamp them."""

import unittest

from harness import BARE_SURFACE, QUOTE_TEXT, TITLE_LABEL, WINDOW_SIZE, DesktopCase, center, quote_site
from xdisplay import SCREEN_SIZE

SITE = quote_site("1", {"1": "千里之行，始于足下。"})
START = ((SCREEN_SIZE[0] - WINDOW_SIZE[0]) // 2, (SCREEN_SIZE[1] - WINDOW_SIZE[1]) // 2)
AWAY = (960, 950)  # never over the window, wherever a case puts it
SCREEN_WIDTH = SCREEN_SIZE[0]


class DragAndEdgeHide(DesktopCase):

    def test_the_window_follows_a_drag_on_the_title_label_and_on_the_text(self):
        for handle, point in (("透明标签1", center(TITLE_LABEL)), ("编辑框1", center(QUOTE_TEXT))):
            with self.subTest(handle=handle):
                program = self.launch_shown(SITE)
                self.desktop.drag(program.at(*point), (100, 50))
                program.wait_for_position((START[0] + 100, START[1] + 50), f"the window to follow {handle}")
                self.desktop.move_mouse(*program.at(*point))
                self.desktop.move_mouse(*program.at(point[0] + 30, point[1] + 20))
                self.assertEqual(program.position(), (START[0] + 100, START[1] + 50),
                                 "the window still follows the pointer after the release")
                program.stop()

    def test_touching_an_edge_hides_the_window_until_the_pointer_comes_over_its_strip(self):
        # edge, drag of the title label, hidden place, a point on the 3-pixel strip, revealed place
        cases = (
            ("left", (-800, 0), (3 - WINDOW_SIZE[0], START[1]), (1, START[1] + 100), (0, START[1])),
            ("right", (800, 0), (SCREEN_WIDTH - 3, START[1]), (SCREEN_WIDTH - 2, START[1] + 100),
             (SCREEN_WIDTH - 360, START[1])),
            ("top", (0, -430), (START[0], 3 - WINDOW_SIZE[1]), (START[0] + 100, 1), (START[0], 0)),
        )
        grip = (70, 15)  # on the title label, far enough in that the left drag stays on screen
        for edge, drag, hidden, strip, revealed in cases:
            with self.subTest(edge=edge):
                program = self.launch_shown(SITE)
                self.desktop.drag(program.at(*grip), drag)
                self.desktop.move_mouse(*AWAY)
                program.wait_for_position(hidden, f"the window to hide at the {edge} edge")
                self.desktop.move_mouse(*strip)
                program.wait_for_position(revealed, f"the window to come back from the {edge} edge")
                self.desktop.move_mouse(*AWAY)
                program.wait_for_position(hidden, f"the window to hide at the {edge} edge again")
                program.stop()


class DragWithWindowManager(DesktopCase):
    window_manager = True

    def test_a_press_on_the_bare_surface_moves_the_window(self):
        program = self.launch_shown(SITE)
        before = program.position()
        self.desktop.drag(program.at(*BARE_SURFACE), (100, 50))
        program.wait_for_position((before[0] + 100, before[1] + 50), "openbox to move the window")


if __name__ == "__main__":
    unittest.main()
