"""XFCE as the desktop: xfwm4 and xfce4-panel at the bottom, with a task list and a tray
(XEmbed and StatusNotifier), their settings in xfconfd on the desktop's own session bus."""

import os

from waits import wait_until
from xdisplay import SCREEN_SIZE, Desktop

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
PANEL_HEIGHT = 32
PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x={x};y={y}"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{height}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
"""


class XfceDesktop(Desktop):
    """xfwm4 with xfce4-panel along the bottom edge of the primary monitor."""

    # GTK, and so xfwm4, takes only RandR 1.5's monitors that have an output.
    monitors_as_outputs = True

    def _start(self, tray, window_manager):
        self._prepare()
        channels = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channels)
        with open(os.path.join(channels, "xfce4-panel.xml"), "w") as file:
            left, top, width, height = next((rect for _, rect, primary in self.monitors if primary),
                                            (0, 0, *SCREEN_SIZE))
            file.write(PANEL.format(x=left + width // 2, y=top + height - PANEL_HEIGHT // 2, height=PANEL_HEIGHT))
        self._start_display()
        self.start_bus()
        self._spawn([XFCONFD], "xfconfd")
        self._spawn(["xfwm4", "--replace", "--compositor=off"], "xfwm4")
        self.wait_for_window_manager("xfwm4")
        self._spawn(["xfce4-panel", "--disable-wm-check"], "xfce4-panel")
        wait_until(lambda: self.work_area()[3] < self.screen_size()[1], "the panel to take its strut",
                   timeout=20)
