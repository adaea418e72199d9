"""openbox with a panel along the top or the left edge: a dock window with a strut, as LXQt's
panel is once moved there. trayer stands in for it, 30 pixels thick."""

from waits import wait_until
from xdisplay import SCREEN_SIZE, Desktop

PANEL_THICKNESS = 30


class PanelDesktop(Desktop):
    """openbox, with a panel along `edge`."""

    def __init__(self, edge):
        self.edge = edge
        super().__init__(window_manager="openbox")

    def _start(self, tray, window_manager):
        super()._start(tray, window_manager)
        self._spawn(["trayer", "--edge", self.edge, "--align", "left", "--widthtype", "percent", "--width", "100",
                     "--heighttype", "pixel", "--height", str(PANEL_THICKNESS), "--transparent", "false",
                     "--SetDockType", "true", "--SetPartialStrut", "true"], "panel")
        wait_until(lambda: self.work_area() != (0, 0, *SCREEN_SIZE), "the panel to take its strut")
