"""KDE's window manager, kwin on X11, on its own session bus. Plasma's shell is not started:
its package brings systemd as init, a time service and udisks2 with it."""

from xdisplay import Desktop


class KwinDesktop(Desktop):
    """kwin_x11 managing a private Xvfb display."""

    def _start(self, tray, window_manager):
        self._prepare()
        self._start_display()
        self.start_bus()
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self._spawn(["kwin_x11", "--replace"], "kwin")
        self.wait_for_window_manager("kwin", timeout=30)
        # The program picks its platform itself.
        del self.env["QT_QPA_PLATFORM"]
