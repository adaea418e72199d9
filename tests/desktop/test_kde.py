"""The widget under KDE's kwin on X11."""

import unittest

from harness import DesktopCase
from kde import KwinDesktop
from test_drag_edges import EdgesWithinReach
from test_message_boxes import CentredBox
from test_monitors import TwoMonitors


class UnderKwin(DesktopCase, EdgesWithinReach, CentredBox):
    edges = ("left", "right", "top")

    @classmethod
    def make_desktop(cls):
        return KwinDesktop()


class UnderKwinWithTwoMonitors(TwoMonitors, DesktopCase):
    drag_by = "surface"

    @classmethod
    def make_desktop(cls):
        return KwinDesktop(monitors=cls.monitors)


if __name__ == "__main__":
    unittest.main()
