"""Dragging the window and hiding it behind the left, right and top screen edges,
on a bare display (where every position is exact) and under window managers,
which constrain where a program may put its windows."""

import unittest

import time

from harness import (AWAY, BARE_SURFACE, NEXT_BAR, QUOTE_TEXT, SKY_BLUE, TITLE, TITLE_LABEL, WINDOW_SIZE, DesktopCase,
                     center, quote_site)
from waits import wait_until
from xdisplay import SCREEN_SIZE, is_whitish

SITE = quote_site("1", {"1": "千里之行，始于足下。"})
START = ((SCREEN_SIZE[0] - WINDOW_SIZE[0]) // 2, (SCREEN_SIZE[1] - WINDOW_SIZE[1]) // 2)
SCREEN_WIDTH = SCREEN_SIZE[0]
STRIP = 3
# edge, drag of the title label, hidden place, a point on the 3-pixel strip, revealed place
EDGES = (
    ("left", (-800, 0), (STRIP - WINDOW_SIZE[0], START[1]), (1, START[1] + 100), (0, START[1])),
    ("right", (800, 0), (SCREEN_WIDTH - STRIP, START[1]), (SCREEN_WIDTH - 2, START[1] + 100),
     (SCREEN_WIDTH - 360, START[1])),
    ("top", (0, -430), (START[0], STRIP - WINDOW_SIZE[1]), (START[0] + 100, 1), (START[0], 0)),
)
GRIP = (70, 15)  # on the title label, far enough in that the left drag stays on screen
# How long a user who comes to the window rests there before going: a moment, as a hand does,
# and longer than the compositor takes to look at the grown window again (a frame or two).
REST = 0.3


class EdgeHide:
    """The cases, for a desktop with or without a window manager."""

    def shown_pixels(self, program):
        """The size of the window's part on the screen, whether its real window
        is only that part or lies beyond the edge."""
        left, top, width, height = program.geometry()
        return (min(left + width, SCREEN_SIZE[0]) - max(left, 0), min(top + height, SCREEN_SIZE[1]) - max(top, 0))

    def test_the_window_follows_a_drag_on_the_title_label_and_on_the_text(self):
        for handle, point in (("透明标签1", center(TITLE_LABEL)), ("编辑框1", center(QUOTE_TEXT))):
            with self.subTest(handle=handle), self.launched(SITE) as program:
                self.desktop.drag(program.at(*point), (100, 50))
                program.wait_for_position((START[0] + 100, START[1] + 50), f"the window to follow {handle}")
                self.desktop.move_mouse(*program.at(*point))
                self.desktop.move_mouse(*program.at(point[0] + 30, point[1] + 20))
                self.assertEqual(program.position(), (START[0] + 100, START[1] + 50),
                                 "the window still follows the pointer after the release")

    def test_a_drag_by_the_text_after_a_double_click_copy_moves_the_window_until_the_release(self):
        with self.launched(SITE) as program:
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            wait_until(lambda: any(map(is_whitish, self.desktop.grab(program.screen_rect(QUOTE_TEXT)).pixels())),
                       "the quotation to be drawn")
            time.sleep(0.6)  # so the double click is not taken for a continued multi-click
            word = (40, 42)  # on the first line of the quotation
            self.desktop.click(*program.at(*word), repeat=2)
            program.accept_box(program.wait_for_box(TITLE))
            # The double click left a word selected under the pointer.
            # One quick step: the pointer gets ahead of the window, as a hand does.
            self.desktop.drag(program.at(*word), (100, 50), steps=1)
            moved = (START[0] + 100, START[1] + 50)
            program.wait_for_position(moved, "the window to follow the drag by the selected text")
            for step in range(1, 6):
                self.desktop.move_mouse(*program.at(word[0] + 10 * step, word[1] + 5 * step))
            program.wait_until_input_handled()
            self.assertEqual(program.position(), moved, "the window follows the pointer after the release")

    def test_touching_an_edge_hides_the_window_until_the_pointer_comes_over_its_strip(self):
        for edge, drag, hidden, strip, revealed in EDGES:
            with self.subTest(edge=edge), self.launched(SITE) as program:
                self.desktop.drag(program.at(*GRIP), drag)
                self.desktop.move_mouse(*AWAY)
                program.wait_for_position(hidden, f"the window to hide at the {edge} edge")
                self.assertEqual(min(self.shown_pixels(program)), STRIP, f"the strip left at the {edge} edge")
                self.assert_listed_in_the_taskbar(program)
                self.desktop.move_mouse(*strip)
                program.wait_for_position(revealed, f"the window to come back from the {edge} edge")
                self.assertEqual(self.shown_pixels(program), WINDOW_SIZE, "the whole window back on screen")
                self.desktop.move_mouse(*AWAY)
                program.wait_for_position(hidden, f"the window to hide at the {edge} edge again")

    def assert_listed_in_the_taskbar(self, program):
        pass


class EdgesWithinReach:
    """Hiding at the edges that the window manager lets the user's drag reach: the window hides
    to a 3-pixel strip along each, wherever the window manager puts that strip, and comes back
    when the pointer reaches the strip, as often as the user comes and goes. For a desktop class
    that names its `edges`, and the `pointers` that come and go there: "moves" as the desktop
    moves its pointer, "glides" in a hand's small steps, "jumps" straight to the point, as a
    tablet or a virtual machine's pointer does."""

    edges = ()
    pointers = ("moves",)
    cycles = 3
    top_bar = 0  # rows the window manager keeps windows below
    strip_kept_in = 0  # pixels it may keep a window as narrow as the strip off an edge

    def strip_at(self, edge, rect):
        left, top, width, height = rect
        insets = {0, self.strip_kept_in}
        return {"left": width == STRIP and left in insets,
                "right": width == STRIP and SCREEN_WIDTH - STRIP - left in insets,
                "top": height == STRIP and top - self.top_bar in insets}[edge]

    def revealed_at(self, edge, rect):
        left, top, width, height = rect
        return (width, height) == WINDOW_SIZE and {"left": left == 0, "right": left + width == SCREEN_WIDTH,
                                                   "top": top == self.top_bar}[edge]

    def wait_for_geometry(self, program, accept, what):
        try:
            return wait_until(lambda: (lambda rect: accept(rect) and rect)(program.geometry()), what)
        except AssertionError as error:
            raise AssertionError(f"{error}: the window at {program.geometry()}") from None

    def wait_for_colour_at(self, point, shown, what):
        """Until the screen shows the window's sky blue at `point`, or, with shown false, something else."""
        wait_until(lambda: (self.desktop.grab((*point, 1, 1)).pixel(*point) == SKY_BLUE) == shown, what)

    def test_a_drag_by_the_bare_surface_to_an_edge_hides_the_window_until_the_pointer_reaches_its_strip(self):
        for edge in self.edges:
            for pointer in self.pointers:
                with self.subTest(edge=edge, pointer=pointer), self.launched(SITE) as program:
                    move = getattr(self.desktop, {"moves": "move_mouse", "glides": "glide_mouse",
                                                  "jumps": "jump_mouse"}[pointer])
                    # The window manager's own move, with the pointer taken to the screen's edge.
                    grip = program.at(*BARE_SURFACE)
                    drag = {"left": (-grip[0], 0), "right": (SCREEN_WIDTH - 1 - grip[0], 0),
                            "top": (0, -grip[1])}[edge]
                    self.desktop.drag(grip, drag, hold=0.3)
                    self.desktop.move_mouse(*AWAY)
                    for cycle in range(1, self.cycles + 1):
                        when = f"at the {edge} edge, {pointer}, time {cycle} of {self.cycles}"
                        left, top, width, height = self.wait_for_geometry(
                            program, lambda rect: self.strip_at(edge, rect), f"the window to hide to a strip {when}")
                        move(left + width // 2, top + height // 2)
                        revealed = self.wait_for_geometry(program, lambda rect: self.revealed_at(edge, rect),
                                                          f"the window to come back whole {when}")
                        surface = (revealed[0] + BARE_SURFACE[0], revealed[1] + BARE_SURFACE[1])
                        self.wait_for_colour_at(surface, True, f"the window drawn back on the screen {when}")
                        time.sleep(REST)
                        move(*AWAY)
                        self.wait_for_colour_at(surface, False, f"the window gone from the screen {when}")
                    self.wait_for_geometry(program, lambda rect: self.strip_at(edge, rect),
                                           f"the window to hide to a strip at the {edge} edge at the end")


class DragAndEdgeHide(EdgeHide, DesktopCase):
    pass


class UnderWindowManager(EdgeHide):
    def assert_listed_in_the_taskbar(self, program):
        clients = self.desktop.tool("xprop", "-root", "_NET_CLIENT_LIST")
        self.assertIn(hex(program.window_id), clients, "the hidden window left the taskbar")
        state = self.desktop.tool("xprop", "-id", str(program.window_id), "_NET_WM_STATE")
        self.assertNotIn("SKIP_TASKBAR", state)

    def test_a_press_on_the_bare_surface_moves_the_window(self):
        program = self.launch_shown(SITE)
        before = program.position()
        # A busy window manager may take the release before the last motion.
        self.desktop.drag(program.at(*BARE_SURFACE), (100, 50), hold=0.3)
        program.wait_for_position((before[0] + 100, before[1] + 50), "the window manager to move the window")

    def test_a_press_on_the_bare_surface_that_moves_on_at_once_keeps_its_point_under_the_cursor(self):
        program = self.launch_shown(SITE)
        before = program.position()
        grip = program.at(*BARE_SURFACE)
        # One client sends the press and the first steps back to back, so the pointer has moved
        # on before the program gets to the press, as under a hand quicker than the machine.
        steps = [arg for step in range(1, 11)
                 for arg in ("mousemove", str(grip[0] + 10 * step), str(grip[1] + 5 * step), "sleep", "0.02")]
        try:
            self.desktop.tool("xdotool", "mousemove", str(grip[0]), str(grip[1]), "mousedown", "1", *steps,
                              "sleep", "0.3")
        finally:
            self.desktop.release()
        program.wait_for_position((before[0] + 100, before[1] + 50), "the window to keep the grip under the cursor")

    def test_a_strip_put_elsewhere_shows_the_window_there(self):
        program = self.launch_at_rest(SITE)
        self.desktop.drag(program.at(*GRIP), (-800, 0))
        self.desktop.move_mouse(*AWAY)
        program.wait_for_position((STRIP - WINDOW_SIZE[0], START[1]), "the window to hide at the left edge")
        # As a user or the window manager would: the strip's real window goes to (600, 300).
        self.desktop.tool("xdotool", "windowmove", str(program.window_id), "600", "300")
        wait_until(lambda: program.geometry() == (600 - WINDOW_SIZE[0] + STRIP, 300, *WINDOW_SIZE),
                   "the window to be shown whole, its strip where it was put")
        self.desktop.move_mouse(*program.at(100, 100))
        self.desktop.move_mouse(*AWAY)
        self.desktop.drag(program.at(*GRIP), (-300, 0))
        self.desktop.move_mouse(*AWAY)
        program.wait_for_position((STRIP - WINDOW_SIZE[0], 300), "the window to hide at the left edge again")


class UnderOpenbox(UnderWindowManager, DesktopCase):
    window_manager = "openbox"


class UnderIceWM(UnderWindowManager, DesktopCase):
    window_manager = "icewm"


if __name__ == "__main__":
    unittest.main()
