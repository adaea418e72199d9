"""A setting the program cannot use: the reason on stderr, and in a box where nobody reads stderr."""

import os
import re
import subprocess
import unittest

from harness import PROGRAM, TITLE, DesktopCase, Program, box_text_cells
from waits import stop_process, wait_until
from xdisplay import SCREEN_SIZE

BAD_SERVER = "http://127.0.0.1:8360"
REASON = f'QINGCHUANG_SERVER_URL must end in "/", not "{BAD_SERVER}"'


def shown_on_a_terminal(output):
    """One line as a terminal shows it: Wine's console moves the cursor over each
    blank and hides the cursor around each character."""
    output = re.sub(r"\x1b\[(\d*)C", lambda step: " " * int(step.group(1) or 1), output)
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", output)


class BadSetting(DesktopCase):
    def test_started_without_a_terminal_it_shows_the_reason_in_a_box_and_ends(self):
        program = Program(self.desktop, BAD_SERVER, "http://127.0.0.1:9/")
        self.addCleanup(program.stop)
        box = program.wait_for_box(TITLE)
        self.assertEqual([w.id for w in self.desktop.program_windows(TITLE)], [box.id], "the widget came up too")
        # Qt offers no way to read a box's text back on X11; its one line of some sixty
        # characters is far wider than it is high.
        wait_until(lambda: box_text_cells(self.desktop, box) > 20, "the reason in the box", timeout=5)
        program.accept_box(box)
        self.assertEqual(program.wait_for_exit(), 2)
        self.assertIn(f"qingchuang: {REASON}\n", program.output())

    def test_a_long_setting_is_shortened_in_the_box_that_still_fits_the_screen_and_is_whole_on_stderr(self):
        # Qt breaks a line after a "/", Windows only at a blank: unshortened, the box
        # grows off the bottom of the screen on Linux, off its sides on Windows.
        long_server = "http://127.0.0.1:8360/" + "a/" * 5_000 + "a"
        program = Program(self.desktop, long_server, "http://127.0.0.1:9/")
        self.addCleanup(program.stop)
        box = program.wait_for_box(TITLE)
        left, top, width, height = self.desktop.geometry(box.id)
        self.assertTrue(0 <= left and left + width <= SCREEN_SIZE[0] and 0 <= top and top + height <= SCREEN_SIZE[1],
                        f"the box at {(left, top, width, height)} reaches off the screen")
        wait_until(lambda: box_text_cells(self.desktop, box) > 20, "the reason in the box", timeout=5)
        program.accept_box(box)
        self.assertEqual(program.wait_for_exit(), 2)
        with open(program.log_path, errors="replace") as log:
            self.assertIn(f'qingchuang: QINGCHUANG_SERVER_URL must end in "/", not "{long_server}"\n', log.read())

    def test_started_from_a_terminal_it_says_so_there_only(self):
        controller, terminal = os.openpty()
        self.addCleanup(os.close, controller)
        env = dict(self.desktop.env, QINGCHUANG_SERVER_URL=BAD_SERVER)
        process = subprocess.Popen(self.desktop.launch_command(PROGRAM), env=env, stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal)
        os.close(terminal)
        self.addCleanup(stop_process, process)
        self.assertEqual(process.wait(10), 2, "the program waited for something")
        self.assertIn(REASON, shown_on_a_terminal(os.read(controller, 4096).decode()))
        self.assertEqual(self.desktop.program_windows(TITLE), [])


if __name__ == "__main__":
    unittest.main()
