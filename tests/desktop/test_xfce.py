"""The widget on XFCE: xfwm4 and its panel. xfwm4 keeps 29 pixels of any window on screen at
every edge, so the hidden window is that thick there, shaped to its 3-pixel strip at the edge."""

import unittest

from harness import DesktopCase
from test_drag_edges import EdgesWithinReach, StripOnScreen
from test_message_boxes import CentredBox
from test_monitors import TwoMonitors
from xfce import XfceDesktop


class UnderXfwm4(DesktopCase, EdgesWithinReach, StripOnScreen, CentredBox):
    edges = ("left", "right", "top")
    strip_window = 29

    @classmethod
    def make_desktop(cls):
        return XfceDesktop()


class UnderXfwm4WithTwoMonitors(TwoMonitors, DesktopCase):
    """The panel along the bottom of the primary, on the right."""
    strip_window = UnderXfwm4.strip_window
    drag_by = "surface"

    def unsupported(self, case):
        if "left monitor" in case:
            return ("xfwm4 keeps 29 pixels of any window that moves in steps (xmessage's too) on the monitor it "
                    "leaves: from the primary it stops at x = 1589, by xfwm4's own move and by the program's, so "
                    "the window does not reach the left monitor's edges yet")
        return None

    @classmethod
    def make_desktop(cls):
        return XfceDesktop(monitors=cls.monitors)


if __name__ == "__main__":
    unittest.main()
