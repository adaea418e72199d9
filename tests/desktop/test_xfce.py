"""The widget on XFCE: xfwm4 and its panel. xfwm4 keeps 29 pixels of any window on screen at
every edge, so the hidden window is that thick there, shaped to its 3-pixel strip at the edge."""

import unittest

from harness import DesktopCase
from test_drag_edges import EdgesWithinReach, StripOnScreen
from test_message_boxes import CentredBox
from xfce import XfceDesktop


class UnderXfwm4(DesktopCase, EdgesWithinReach, StripOnScreen, CentredBox):
    edges = ("left", "right", "top")
    strip_window = 29

    @classmethod
    def make_desktop(cls):
        return XfceDesktop()


if __name__ == "__main__":
    unittest.main()
