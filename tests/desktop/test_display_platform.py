"""The widget places its window on X11 only. Asked for Wayland with an X display there
(Xwayland), it runs on X11 and says so once; with no X display it says why, on stderr and,
started without a terminal, as a desktop notification (no Qt Wayland platform here for a
box), and ends with the bad-setting status instead of Qt's abort."""

import select
import subprocess
import unittest

from harness import PROGRAM, DesktopCase
from test_drag_edges import SITE

ON_X11 = "qingchuang: QT_QPA_PLATFORM=wayland is not used: the widget places its window on X11 (xcb)\n"
NO_X11 = ("DISPLAY 未设置", "finds no X display")
BAD_SETTING_STATUS = 2


class DisplayPlatform(DesktopCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.start_bus()

    def test_asked_for_wayland_with_an_x_display_it_runs_on_x11_and_says_so_once(self):
        program = self.launch(SITE, env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-0"})
        program.wait_for_window()
        self.assertEqual(program.output().count(ON_X11), 1, program.output())

    def test_with_no_x_display_it_says_why_and_ends_with_the_bad_setting_status(self):
        cases = (("only a Wayland display", {"WAYLAND_DISPLAY": "wayland-0"}),
                 ("Wayland asked for", {"WAYLAND_DISPLAY": "wayland-0", "QT_QPA_PLATFORM": "wayland"}))
        for name, settings in cases:
            with self.subTest(name):
                notified = self.notifications_during(lambda: self.run_without_x(settings))
                self.assertIn("interface=org.freedesktop.Notifications; member=Notify", notified,
                              "no desktop notification was asked for")
                for words in NO_X11:
                    self.assertIn(words, notified, "the notification the user would have seen")

    def run_without_x(self, settings):
        env = {key: value for key, value in self.desktop.env.items() if key != "DISPLAY"}
        program = subprocess.run([PROGRAM], env=dict(env, **settings), stdin=subprocess.DEVNULL, capture_output=True,
                                 text=True, timeout=30)
        self.assertEqual(program.returncode, BAD_SETTING_STATUS, program.stderr)
        for words in NO_X11:
            self.assertIn(words, program.stderr)
        self.assertNotIn("Reinstalling", program.stderr)

    def notifications_during(self, action):
        """What was sent on the session bus while `action` ran."""
        monitor = subprocess.Popen(["dbus-monitor", "--session"], env=self.desktop.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        try:
            # Its own name comes first: from then on it sees every message.
            ready, _, _ = select.select([monitor.stdout], [], [], 10)
            self.assertTrue(ready and monitor.stdout.readline(), "dbus-monitor did not start")
            action()
        finally:
            monitor.terminate()
            output, _ = monitor.communicate(timeout=10)
        return output

if __name__ == "__main__":
    unittest.main()
