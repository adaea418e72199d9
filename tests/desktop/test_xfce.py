"""The widget on XFCE: xfwm4 and its panel. xfwm4 keeps a window as narrow as the strip
26 pixels off every edge, so the strip the window hides to is where xfwm4 puts it."""

import unittest

from harness import DesktopCase
from test_drag_edges import EdgesWithinReach
from test_message_boxes import CentredBox
from xfce import XfceDesktop


class UnderXfwm4(DesktopCase, EdgesWithinReach, CentredBox):
    edges = ("left", "right", "top")
    strip_kept_in = 26

    @classmethod
    def make_desktop(cls):
        return XfceDesktop()


if __name__ == "__main__":
    unittest.main()
