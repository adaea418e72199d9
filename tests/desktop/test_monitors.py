"""Two monitors side by side, the primary on the right, under openbox and icewm: the window opens in
the middle of the primary's work area, hides along each monitor's outer edges and comes back, time
after time, and never hides at the edge between the two monitors. For both programs: Wine sees the
two as Windows does, the primary at (0, 0), Wine 8 through Xinerama and Wine 10 through RandR's
outputs and CRTCs, on an X server that has one for each monitor. The same cases run on the big
desktops (GNOME on X11, XFCE, kwin) from their own files."""

import time
import unittest

from harness import AWAY, BARE_SURFACE, WINDOW_SIZE, DesktopCase
from test_drag_edges import GRIP, SITE, STRIP
from waits import wait_until

LEFT = (0, 0, 1920, 1080)
RIGHT = (1920, 0, 1920, 1080)
SCREEN_RIGHT = RIGHT[0] + RIGHT[2]
CYCLES = 3
# How far along the top of the left monitor the window goes, from its start on the primary.
ACROSS = 1500


class TwoMonitors:
    """The cases, for a desktop class that names its window manager or makes its desktop, and says
    how many rows at the primary's top its desktop keeps windows below (`top_bar`, GNOME's bar, on
    the primary alone); how thick a hidden window's real window is
    (`strip_window`, shaped to the strip where the window manager keeps more on screen); and whether
    the user drags the window by its title label, as the program moves it, or by its bare surface,
    as the window manager does (`drag_by`)."""
    monitors = (("left", LEFT, False), ("primary", RIGHT, True))
    top_bar = 0
    strip_window = STRIP
    drag_by = "title"

    @property
    def start(self):
        """The middle of the primary's work area: its part of what the window manager leaves to windows."""
        left, top, width, height = self.desktop.work_area()
        top, bottom = max(top, RIGHT[1]), min(top + height, RIGHT[1] + RIGHT[3])
        left, right = max(left, RIGHT[0]), min(left + width, RIGHT[0] + RIGHT[2])
        return (left + (right - left - WINDOW_SIZE[0]) // 2, top + (bottom - top - WINDOW_SIZE[1]) // 2)

    def outer_edges(self):
        """Each outer edge: where the drag takes the pointer, whether a rectangle is the window
        hidden there, and whether one is the window back whole."""
        left, top = self.start
        strip, size = self.strip_window, WINDOW_SIZE
        return (
            ("left of the left monitor", (0, None),
             lambda r: r[0] == 0 and r[2:] == (strip, size[1]) and r[1] == top,
             lambda r: r == (0, top, *size)),
            ("top of the left monitor", (-ACROSS, 0),  # ACROSS to the left of where it is
             lambda r: r[1] == 0 and r[2:] == (size[0], strip) and r[0] == left - ACROSS,
             lambda r: r == (left - ACROSS, 0, *size)),
            ("top of the primary", (None, 0),
             lambda r: r[1] == self.top_bar and r[2:] == (size[0], strip) and r[0] == left,
             lambda r: r == (left, self.top_bar, *size)),
            ("right of the primary", (SCREEN_RIGHT - 1, None),
             lambda r: r[0] + r[2] == SCREEN_RIGHT and r[2:] == (strip, size[1]) and r[1] == top,
             lambda r: r == (SCREEN_RIGHT - size[0], top, *size)),
        )

    def unsupported(self, case):
        """Why the window cannot yet be taken to this case here; None when it can."""
        return None

    def on_strip(self, rect):
        """A point on the 3-pixel strip of a hidden window's real window: at the screen's edge."""
        left, top, width, height = rect
        if width == self.strip_window and left == 0:
            return (STRIP // 2, top + height // 2)
        if width == self.strip_window:
            return (left + width - 1 - STRIP // 2, top + height // 2)
        return (left + width // 2, top + STRIP // 2)

    def drag_to(self, program, target):
        """Drags the window so that the grip comes to `target`, (x, y); None keeps that coordinate."""
        grip = program.at(*(GRIP if self.drag_by == "title" else BARE_SURFACE))
        if target[0] is not None and target[0] < 0:
            target = (grip[0] + target[0], target[1])  # that far along, from where it is
        delta = tuple(0 if wanted is None else wanted - now for wanted, now in zip(target, grip))
        self.desktop.drag(grip, delta, hold=0.3)

    def test_the_window_opens_in_the_middle_of_the_primary_monitor(self):
        program = self.launch_shown(SITE)
        self.assertEqual(program.geometry(), (*self.start, *WINDOW_SIZE), "where the window opened")

    def test_each_outer_edge_hides_the_window_and_gives_it_back_every_time(self):
        for edge, target, is_hidden, is_back in self.outer_edges():
            if reason := self.unsupported(edge):
                with self.subTest(edge=edge):
                    self.skipTest(reason)
                continue
            with self.subTest(edge=edge), self.launched(SITE) as program:
                self.drag_to(program, target)
                self.desktop.move_mouse(*AWAY)
                for cycle in range(1, CYCLES + 1):
                    hidden = program.wait_for_geometry(is_hidden,
                                                       f"the window hidden at the {edge}, cycle {cycle}")
                    self.desktop.move_mouse(*self.on_strip(hidden))
                    program.wait_for_geometry(is_back, f"the window back from the {edge}, cycle {cycle}")
                    self.desktop.move_mouse(*AWAY)

    def test_the_edge_between_the_monitors_never_hides_the_window(self):
        # The window against the edge between the monitors, from either side, by the program's own moves.
        for where, left in (("its left edge on the primary's left edge", RIGHT[0]),
                            ("its right edge on the left monitor's right edge", RIGHT[0] - WINDOW_SIZE[0])):
            if reason := self.unsupported(where):
                with self.subTest(where=where):
                    self.skipTest(reason)
                continue
            with self.subTest(where=where), self.launched(SITE) as program:
                self.desktop.drag(program.at(*GRIP), (left - self.start[0], 0))
                self.desktop.move_mouse(*AWAY)
                place = (left, self.start[1], *WINDOW_SIZE)
                program.wait_for_geometry(lambda rect: rect == place, f"the window dragged to have {where}")
                time.sleep(1)  # ten ticks of the hide timer
                self.assertEqual(program.geometry(), place, f"the window with {where}")


class TwoMonitorsUnderOpenbox(TwoMonitors, DesktopCase):
    window_manager = "openbox"


class TwoMonitorsUnderIceWM(TwoMonitors, DesktopCase):
    window_manager = "icewm"


if __name__ == "__main__":
    unittest.main()
