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
SCREEN_WIDTH = SCREEN_SIZE[0]
STRIP = 3


def edges_from(start):
    """edge, drag of the title label, hidden place, a point on the 3-pixel strip, revealed place"""
    return (
        ("left", (-800, 0), (STRIP - WINDOW_SIZE[0], start[1]), (1, start[1] + 100), (0, start[1])),
        ("right", (800, 0), (SCREEN_WIDTH - STRIP, start[1]), (SCREEN_WIDTH - 2, start[1] + 100),
         (SCREEN_WIDTH - 360, start[1])),
        ("top", (0, -430), (start[0], STRIP - WINDOW_SIZE[1]), (start[0] + 100, 1), (start[0], 0)),
    )


GRIP = (70, 15)  # on the title label, far enough in that the left drag stays on screen
# How long a user who comes to the window rests there before going: a moment, as a hand does,
# and longer than the compositor takes to look at the grown window again (a frame or two).
REST = 0.3


class EdgeHide:
    """The cases, for a desktop with or without a window manager."""

    @property
    def start(self):
        """Where the window opens: in the middle of the work area that panels leave."""
        left, top, width, height = self.desktop.work_area()
        return (left + (width - WINDOW_SIZE[0]) // 2, top + (height - WINDOW_SIZE[1]) // 2)

    def shown_pixels(self, program):
        """The size of the window's part on the screen, whether its real window
        is only that part or lies beyond the edge."""
        left, top, width, height = program.geometry()
        return (min(left + width, SCREEN_SIZE[0]) - max(left, 0), min(top + height, SCREEN_SIZE[1]) - max(top, 0))

    def test_the_window_follows_a_drag_on_the_title_label_and_on_the_text(self):
        for handle, point in (("透明标签1", center(TITLE_LABEL)), ("编辑框1", center(QUOTE_TEXT))):
            with self.subTest(handle=handle), self.launched(SITE) as program:
                self.desktop.drag(program.at(*point), (100, 50))
                program.wait_for_position((self.start[0] + 100, self.start[1] + 50), f"the window to follow {handle}")
                self.desktop.move_mouse(*program.at(*point))
                self.desktop.move_mouse(*program.at(point[0] + 30, point[1] + 20))
                self.assertEqual(program.position(), (self.start[0] + 100, self.start[1] + 50),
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
            moved = (self.start[0] + 100, self.start[1] + 50)
            program.wait_for_position(moved, "the window to follow the drag by the selected text")
            for step in range(1, 6):
                self.desktop.move_mouse(*program.at(word[0] + 10 * step, word[1] + 5 * step))
            program.wait_until_input_handled()
            self.assertEqual(program.position(), moved, "the window follows the pointer after the release")

    def test_touching_an_edge_hides_the_window_until_the_pointer_comes_over_its_strip(self):
        for edge, drag, hidden, strip, revealed in edges_from(self.start):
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
    # How thick the hidden window's real window is: thicker where the window manager keeps more
    # of a window on screen, and shaped to the strip at the edge.
    strip_window = STRIP

    def unsupported(self, pointer):
        """Why the program cannot yet follow this kind of pointer here; None when it can."""
        return None

    def strip_at(self, edge, rect):
        left, top, width, height = rect
        return {"left": width == self.strip_window and left == 0,
                "right": width == self.strip_window and left + width == SCREEN_WIDTH,
                "top": height == self.strip_window and top == self.top_bar}[edge]

    def on_strip(self, edge, rect):
        """The middle of the strip, at the edge of its real window."""
        left, top, width, height = rect
        return {"left": (left + STRIP // 2, top + height // 2), "right": (left + width - 1 - STRIP // 2, top + height // 2),
                "top": (left + width // 2, top + STRIP // 2)}[edge]

    def revealed_at(self, edge, rect):
        left, top, width, height = rect
        return (width, height) == WINDOW_SIZE and {"left": left == 0, "right": left + width == SCREEN_WIDTH,
                                                   "top": top == self.top_bar}[edge]

    def wait_for_colour_at(self, point, shown, what):
        """Until the screen shows the window's sky blue at `point`, or, with shown false, something else."""
        wait_until(lambda: (self.desktop.grab((*point, 1, 1)).pixel(*point) == SKY_BLUE) == shown, what)

    def test_a_drag_by_the_bare_surface_to_an_edge_hides_the_window_until_the_pointer_reaches_its_strip(self):
        for edge in self.edges:
            for pointer in self.pointers:
                if reason := self.unsupported(pointer):
                    with self.subTest(edge=edge, pointer=pointer):
                        self.skipTest(reason)
                    continue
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
                        left, top, width, height = program.wait_for_geometry(
                            lambda rect: self.strip_at(edge, rect), f"the window to hide to a strip {when}")
                        move(*self.on_strip(edge, (left, top, width, height)))
                        revealed = program.wait_for_geometry(lambda rect: self.revealed_at(edge, rect),
                                                             f"the window to come back whole {when}")
                        surface = (revealed[0] + BARE_SURFACE[0], revealed[1] + BARE_SURFACE[1])
                        self.wait_for_colour_at(surface, True, f"the window drawn back on the screen {when}")
                        time.sleep(REST)
                        move(*AWAY)
                        self.wait_for_colour_at(surface, False, f"the window gone from the screen {when}")
                    program.wait_for_geometry(lambda rect: self.strip_at(edge, rect),
                                              f"the window to hide to a strip at the {edge} edge at the end")


def is_sky_blue(colour):
    return all(abs(channel - wanted) <= 6 for channel, wanted in zip(colour, SKY_BLUE))


class StripOnScreen:
    """The edges as the user sees them, judged by screenshots, for a desktop class that names its
    `edges` and the `panels` along them (edge: thickness): the window hides to a strip of exactly
    3 pixels at the edge it can reach, the screen's or a panel's, and comes back whole there each
    time the pointer reaches the strip's outermost pixels. A pointer that rests on a panel above
    or beside the hidden strip is on the panel, not on the window: no screenshot shows the window."""

    edges = ()
    panels = {}
    cycles = 3
    rest = 2.0  # seconds on the panel

    def reach(self):
        return (self.panels.get("left", 0), self.panels.get("top", 0), SCREEN_WIDTH - self.panels.get("right", 0))

    def strip_pixels(self, edge, rect):
        """Where the strip's three pixels lie across the edge, outermost first, a quarter along
        the window's side (clear of the next bar's mark at its middle), and the point on the
        panel beside them."""
        left, top, width, height = rect
        reach_left, reach_top, reach_right = self.reach()
        if edge == "top":
            x = left + width // 4
            return [(x, reach_top + i) for i in range(STRIP)], (x, reach_top // 2)
        y = top + height // 4
        if edge == "left":
            return [(reach_left + i, y) for i in range(STRIP)], (reach_left // 2, y)
        return [(reach_right - 1 - i, y) for i in range(STRIP)], (reach_right + self.panels.get("right", 0) // 2, y)

    def shown_across(self, edge, rect):
        """Which of the pixels from the edge inwards, up to twice the strip, show the window."""
        strip, _ = self.strip_pixels(edge, rect)
        (x0, y0), (x1, y1) = strip[0], strip[1]
        line = [(x0 + (x1 - x0) * i, y0 + (y1 - y0) * i) for i in range(2 * STRIP)]
        xs, ys = [x for x, _ in line], [y for _, y in line]
        shot = self.desktop.grab((min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1))
        return [is_sky_blue(shot.pixel(x, y)) for x, y in line]

    def wait_for_strip(self, program, edge, what):
        hidden = [True] * STRIP + [False] * STRIP
        try:
            wait_until(lambda: self.shown_across(edge, program.geometry()) == hidden, what)
        except AssertionError as error:
            raise AssertionError(f"{error}: the window at {program.geometry()} showed "
                                 f"{self.shown_across(edge, program.geometry())} from the edge inwards") from None

    def revealed(self, edge, rect):
        left, top, width, height = rect
        reach_left, reach_top, reach_right = self.reach()
        return (width, height) == WINDOW_SIZE and {"left": left == reach_left, "right": left + width == reach_right,
                                                   "top": top == reach_top}[edge]

    def frames_showing_the_window(self, edge, rect):
        """Screenshots for `rest` seconds of the band just inside the strip, where the window
        shows once it comes back; how many of how many showed it."""
        left, top, width, height = rect
        reach_left, reach_top, reach_right = self.reach()
        band = {"top": (left, reach_top + 2 * STRIP, width, 1),
                "left": (reach_left + 2 * STRIP, top, 1, height),
                "right": (reach_right - 1 - 2 * STRIP, top, 1, height)}[edge]
        frames = showing = 0
        deadline = time.monotonic() + self.rest
        while time.monotonic() < deadline:
            frames += 1
            showing += any(map(is_sky_blue, self.desktop.grab(band).pixels()))
        return showing, frames

    def test_each_edge_hides_to_its_strip_and_back_three_times_and_a_panel_beside_the_strip_never_shows_it(self):
        for edge in self.edges:
            with self.subTest(edge=edge), self.launched(SITE) as program:
                grip = program.at(*BARE_SURFACE)
                drag = {"left": (-grip[0], 0), "right": (SCREEN_WIDTH - 1 - grip[0], 0), "top": (0, -grip[1])}[edge]
                self.desktop.drag(grip, drag, hold=0.3)
                self.desktop.move_mouse(*AWAY)
                for cycle in range(1, self.cycles + 1):
                    self.wait_for_strip(program, edge, f"the window hidden to its 3-pixel strip at the {edge} edge "
                                                       f"(cycle {cycle})")
                    rect = program.geometry()
                    strip, on_panel = self.strip_pixels(edge, rect)
                    if edge in self.panels:
                        self.desktop.move_mouse(*on_panel)
                        showing, frames = self.frames_showing_the_window(edge, rect)
                        self.assertEqual(showing, 0, f"the window showed in {showing} of {frames} screenshots while "
                                                     f"the pointer rested on the panel beside its strip (cycle {cycle})")
                        self.wait_for_strip(program, edge, "the strip still there after the rest on the panel")
                    self.desktop.move_mouse(*strip[0])
                    program.wait_for_geometry(lambda rect: self.revealed(edge, rect),
                                              f"the window to come back whole at the {edge} edge from the strip's "
                                              f"outer pixels (cycle {cycle})")
                    self.desktop.move_mouse(*AWAY)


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
        program.wait_for_position((STRIP - WINDOW_SIZE[0], self.start[1]), "the window to hide at the left edge")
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
