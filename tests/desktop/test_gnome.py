"""The widget on GNOME: on Wayland, its default session, through Xwayland with the pointer
moved by the compositor, and on X11. mutter keeps windows that the user drags below its top
bar, so there the top bar's edge is the edge the window hides along."""

import unittest

from gnome import GnomeDesktop
from harness import DesktopCase
from test_drag_edges import EdgesWithinReach
from test_message_boxes import CentredBox


class GnomeCase(DesktopCase):
    wayland = False
    top_bar = 32

    @classmethod
    def make_desktop(cls):
        return GnomeDesktop(wayland=cls.wayland)


class GnomeOnWayland(GnomeCase, EdgesWithinReach, CentredBox):
    wayland = True
    edges = ("left", "right", "top")
    # Xwayland learns of a pointer that jumps otherwise than of one that glides.
    pointers = ("glides", "jumps")


class GnomeOnX11(GnomeCase, EdgesWithinReach, CentredBox):
    edges = ("left", "right", "top")


if __name__ == "__main__":
    unittest.main()
