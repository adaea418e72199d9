"""openbox with a panel along the top or the left edge: a dock window with a strut, as LXQt's
panel is once moved there. trayer stands in for it, 30 pixels thick."""

import os

from waits import wait_until
from xdisplay import SCREEN_SIZE, Desktop

PANEL_THICKNESS = 30


class PanelAlongAnEdge:
    """openbox, with a panel along `edge`, on the desktop class of the backend under test."""

    def __init__(self, edge):
        self.edge = edge
        super().__init__(window_manager="openbox")

    def _start(self, tray, window_manager):
        super()._start(tray, window_manager)
        self._spawn(["trayer", "--edge", self.edge, "--align", "left", "--widthtype", "percent", "--width", "100",
                     "--heighttype", "pixel", "--height", str(PANEL_THICKNESS), "--transparent", "false",
                     "--SetDockType", "true", "--SetPartialStrut", "true"], "panel")
        wait_until(lambda: self.work_area() != (0, 0, *SCREEN_SIZE), "the panel to take its strut")


def panel_desktop(edge):
    base = Desktop
    if os.environ.get("QC_DESKTOP_BACKEND") == "win32":
        from wine import WineDesktop as base
    return type("PanelDesktop", (PanelAlongAnEdge, base), {})(edge)
