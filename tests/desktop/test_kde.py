"""The widget under KDE's kwin on X11."""

import unittest

from harness import DesktopCase
from kde import KwinDesktop
from test_drag_edges import EdgesWithinReach
from test_message_boxes import CentredBox


class UnderKwin(DesktopCase, EdgesWithinReach, CentredBox):
    edges = ("left", "right", "top")

    @classmethod
    def make_desktop(cls):
        return KwinDesktop()


if __name__ == "__main__":
    unittest.main()
