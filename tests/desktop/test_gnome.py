"""The widget on GNOME: on Wayland, its default session, through Xwayland with the pointer
moved by the compositor, and on X11. mutter keeps windows that the user drags below its top
bar, so there the top bar's edge is the edge the window hides along."""

import time
import unittest

from gnome import GnomeDesktop, shell_version
from harness import AWAY, BARE_SURFACE, WINDOW_SIZE, DesktopCase
from test_drag_edges import SITE, STRIP, EdgesWithinReach, StripOnScreen
from test_monitors import CYCLES, TwoMonitors
from waits import wait_until
from test_message_boxes import CentredBox


class GnomeCase(DesktopCase):
    wayland = False
    top_bar = 32

    @classmethod
    def make_desktop(cls):
        return GnomeDesktop(wayland=cls.wayland, monitors=cls.monitors)


class GnomeOnWayland(GnomeCase, EdgesWithinReach, CentredBox):
    wayland = True
    edges = ("left", "right", "top")
    # Xwayland learns of a pointer that jumps otherwise than of one that glides.
    pointers = ("glides", "jumps")

    def unsupported(self, pointer):
        if pointer == "jumps" and shell_version() >= 48:
            return ("GNOME 48's Xwayland gives an X window no leave when the pointer jumps from it to a point "
                    "over no X window, grown or not (an xev window too; one that lands on another X window, a "
                    "frame's border, gives it), and XQueryPointer keeps the last point inside: not followed there yet")
        return None


class GnomeOnX11(GnomeCase, EdgesWithinReach, StripOnScreen, CentredBox):
    edges = ("left", "right", "top")
    panels = {"top": GnomeCase.top_bar}


class GnomeOnX11WithTwoMonitors(TwoMonitors, GnomeCase):
    """The top bar on the primary, on the right: its edge is the primary's top edge."""
    top_bar = GnomeCase.top_bar
    drag_by = "surface"


class GnomeOnWaylandWithTwoMonitors(GnomeCase):
    """The top bar is on the primary monitor only: there its edge is the top edge, on the other the
    screen's is."""
    wayland = True
    monitors = (("primary", (0, 0, 1920, 1080), True), ("second", (1920, 0, 1920, 1080), False))

    def test_the_top_edge_of_each_monitor_hides_the_window_every_time(self):
        # monitor, where the drag takes the window across, the top of the edge it hides at
        for monitor, across, edge_top in (("with the top bar", 0, self.top_bar), ("beside it", 1920, 0)):
            with self.subTest(monitor=monitor), self.launched(SITE) as program:
                grip = program.at(*BARE_SURFACE)
                self.desktop.drag(grip, (across, -grip[1]), hold=0.3)
                self.desktop.move_mouse(*AWAY)
                for cycle in range(1, CYCLES + 1):
                    left, top, width, height = wait_until(
                        lambda: (lambda rect: rect[3] == STRIP and rect[1] == edge_top and rect)(program.geometry()),
                        f"the window hidden at the top of the monitor {monitor}, cycle {cycle}")
                    self.desktop.move_mouse(left + width // 2, top + 1)
                    wait_until(lambda: program.geometry()[1:] == (edge_top, *WINDOW_SIZE),
                               f"the window back at the top of the monitor {monitor}, cycle {cycle}")
                    self.desktop.move_mouse(*AWAY)

    def test_the_edge_between_the_monitors_never_hides_the_window(self):
        for where, left in (("its right edge on the edge between the monitors", 1920 - WINDOW_SIZE[0]),
                            ("its left edge on it", 1920)):
            with self.subTest(where=where), self.launched(SITE) as program:
                grip = program.at(*BARE_SURFACE)
                self.desktop.drag(grip, (left - program.geometry()[0], 0), hold=0.3)
                self.desktop.move_mouse(*AWAY)
                place = program.wait_for_geometry(lambda rect: rect[0] == left and tuple(rect[2:]) == WINDOW_SIZE,
                                                  f"the window dragged to have {where}")
                for cycle in range(1, CYCLES + 1):
                    self.desktop.move_mouse(place[0] + WINDOW_SIZE[0] // 2, place[1] + WINDOW_SIZE[1] // 2)
                    self.desktop.move_mouse(*AWAY)
                    time.sleep(1)  # ten ticks of the hide timer
                    self.assertEqual(program.geometry(), place, f"the window with {where}, cycle {cycle}")


if __name__ == "__main__":
    unittest.main()
