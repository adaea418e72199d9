"""Two monitors side by side, the primary on the right, under openbox and icewm: the window opens in
the middle of the primary, hides along each monitor's outer edges and comes back, time after
time, and never hides at the edge between the two monitors. For both programs: Wine sees the two
as Windows does, the primary at (0, 0), Wine 8 through Xinerama and Wine 10 through RandR's
outputs and CRTCs, on an X server that has one for each monitor."""

import time
import unittest

from harness import AWAY, WINDOW_SIZE, DesktopCase
from test_drag_edges import GRIP, SITE, STRIP
from waits import wait_until

LEFT = (0, 0, 1920, 1080)
RIGHT = (1920, 0, 1920, 1080)
SCREEN_RIGHT = RIGHT[0] + RIGHT[2]
START = (RIGHT[0] + (RIGHT[2] - WINDOW_SIZE[0]) // 2, (RIGHT[3] - WINDOW_SIZE[1]) // 2)
CYCLES = 3
# edge, drag of the title label from the start, the hidden window's real rectangle, a point on its strip,
# the revealed window's place
OUTER_EDGES = (
    ("left of the left monitor", (-START[0] - GRIP[0], 0), (0, START[1], STRIP, WINDOW_SIZE[1]), (1, START[1] + 100),
     (0, START[1])),
    ("top of the left monitor", (-1500, -START[1] - GRIP[1]), (START[0] - 1500, 0, WINDOW_SIZE[0], STRIP),
     (START[0] - 1400, 1), (START[0] - 1500, 0)),
    ("top of the primary", (0, -START[1] - GRIP[1]), (START[0], 0, WINDOW_SIZE[0], STRIP), (START[0] + 100, 1),
     (START[0], 0)),
    ("right of the primary", (800, 0), (SCREEN_RIGHT - STRIP, START[1], STRIP, WINDOW_SIZE[1]),
     (SCREEN_RIGHT - 2, START[1] + 100), (SCREEN_RIGHT - WINDOW_SIZE[0], START[1])),
)
# The window against the edge between the monitors, from either side: where the drag leaves it.
INNER_EDGE = (
    ("its left edge on the primary's left edge", (RIGHT[0] - START[0], 0), (RIGHT[0], START[1])),
    ("its right edge on the left monitor's right edge", (RIGHT[0] - WINDOW_SIZE[0] - START[0], 0),
     (RIGHT[0] - WINDOW_SIZE[0], START[1])),
)


class TwoMonitors:
    """The cases, for a desktop class that names its window manager."""
    monitors = (("left", LEFT, False), ("primary", RIGHT, True))

    def wait_for_geometry(self, program, expected, what):
        try:
            wait_until(lambda: program.geometry() == expected, what)
        except AssertionError as error:
            raise AssertionError(f"{error}: the window at {program.geometry()}, expected {expected}") from None

    def test_the_window_opens_in_the_middle_of_the_primary_monitor(self):
        program = self.launch_shown(SITE)
        self.assertEqual(program.geometry(), (*START, *WINDOW_SIZE), "where the window opened")

    def test_each_outer_edge_hides_the_window_and_gives_it_back_every_time(self):
        for edge, drag, hidden, strip, revealed in OUTER_EDGES:
            with self.subTest(edge=edge), self.launched(SITE) as program:
                self.desktop.drag(program.at(*GRIP), drag)
                self.desktop.move_mouse(*AWAY)
                for cycle in range(1, CYCLES + 1):
                    self.wait_for_geometry(program, hidden, f"the window hidden at the {edge}, cycle {cycle}")
                    self.desktop.move_mouse(*strip)
                    self.wait_for_geometry(program, (*revealed, *WINDOW_SIZE),
                                           f"the window back from the {edge}, cycle {cycle}")
                    self.desktop.move_mouse(*AWAY)

    def test_the_edge_between_the_monitors_never_hides_the_window(self):
        for where, drag, place in INNER_EDGE:
            with self.subTest(where=where), self.launched(SITE) as program:
                self.desktop.drag(program.at(*GRIP), drag)
                self.desktop.move_mouse(*AWAY)
                self.wait_for_geometry(program, (*place, *WINDOW_SIZE), f"the window dragged to have {where}")
                time.sleep(1)  # ten ticks of the hide timer
                self.assertEqual(program.geometry(), (*place, *WINDOW_SIZE), f"the window with {where}")


class TwoMonitorsUnderOpenbox(TwoMonitors, DesktopCase):
    window_manager = "openbox"


class TwoMonitorsUnderIceWM(TwoMonitors, DesktopCase):
    window_manager = "icewm"


if __name__ == "__main__":
    unittest.main()
