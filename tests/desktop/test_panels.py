"""The widget under openbox with a panel along the edge it hides at: openbox keeps a row of a
window out of a panel's strut, so the panel's edge is the edge the window hides along, and a
pointer on the panel is not on the hidden window."""

import unittest

from harness import DesktopCase
from panels import PANEL_THICKNESS, panel_desktop
from test_drag_edges import StripOnScreen


class PanelCase(StripOnScreen):
    @classmethod
    def make_desktop(cls):
        return panel_desktop(cls.edges[0])


class UnderATopPanel(PanelCase, DesktopCase):
    edges = ("top",)
    panels = {"top": PANEL_THICKNESS}


class BesideALeftPanel(PanelCase, DesktopCase):
    edges = ("left",)
    panels = {"left": PANEL_THICKNESS}


if __name__ == "__main__":
    unittest.main()
