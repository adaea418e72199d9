#!/usr/bin/env python3
"""Takes packaging/screenshot.png, the picture software centres show: the widget under
openbox on a private Xvfb display, showing a quotation of the sample site.

usage: packaging/take_screenshot.py BUILT_PROGRAM"""

import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(REPO / "tests" / "desktop"), str(REPO / "packaging" / "tests")]

import harness  # noqa: E402
from harness import NEXT_BAR, QUOTE_TEXT, Program, center  # noqa: E402
from loopback import RecordingServer, RequestLog  # noqa: E402
from site_files import sample_site_files  # noqa: E402
from waits import wait_until  # noqa: E402
from xdisplay import Desktop  # noqa: E402

# A quotation that fills the box without crowding it.
SHOWN = "/yulu/c/1.txt"


def main(program):
    harness.PROGRAM = program
    files = sample_site_files()
    # Every draw gives the same quotation, so the picture is the same each time it is taken.
    files["/yulu/bh/x.txt"] = SHOWN.removeprefix("/yulu/c/").removesuffix(".txt").encode()
    desktop = Desktop(tray=True, window_manager=True)
    server = RecordingServer("quotes", files, RequestLog())
    try:
        widget = Program(desktop, server.url, server.url)
        widget.wait_for_window()
        desktop.click(*widget.at(*center(NEXT_BAR)))
        wait_until(lambda: any(r.path == SHOWN for r in server.log.all()), "the quotation")
        desktop.move_mouse(*widget.at(*center(QUOTE_TEXT)))
        time.sleep(1)
        desktop.save_png(widget.geometry(), str(REPO / "packaging" / "screenshot.png"))
        widget.stop()
    finally:
        server.stop()
        desktop.close()


if __name__ == "__main__":
    main(sys.argv[1])
