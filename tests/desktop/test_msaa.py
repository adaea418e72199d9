"""What a screen reader finds in the Windows program, asked from a process of its own
through MSAA as a reader asks: the units the user sees with their names and roles, the
whole quotation, nothing of the stores off the window; the bar worked by its default
action fetching a quotation that is announced, click after click; the copy box's words;
the link, 最小化 and 关闭 worked as a click works them."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from harness import QUOTE_TEXT, TITLE, DesktopCase, center, quote_site
from waits import wait_until

CLIENT = os.environ.get("QC_MSAA_CLIENT", "")
# MSAA's roles and states, as the client writes them.
ROLE_LINK, ROLE_STATIC_TEXT, ROLE_TEXT, ROLE_PUSH_BUTTON = 30, 41, 42, 43
STATE_INVISIBLE = 0x8000
# Longer than the box shows: a reader gets all of it.
LONG_QUOTE = "山重水复疑无路，柳暗花明又一村。" * 30
QUOTES = {
    "3": "海内存知己，天涯若比邻。",
    "8": "欲穷千里目，更上一层楼。",
    "21": LONG_QUOTE,
}
ADVERT = "栖云阁好书推荐"
ADVERT_LINK = "http://127.0.0.1:9/advert"


class ScreenReader:
    tray = True

    def ask(self, *command, check=True):
        """Runs the client in the program's Wine prefix; returns its lines, split at tabs."""
        with tempfile.NamedTemporaryFile(dir=self.desktop.root, suffix=".txt", delete=False) as out:
            path = out.name
        done = subprocess.run(["wine", CLIENT, "Z:" + path.replace("/", "\\"), *command], env=self.desktop.env,
                              capture_output=True, timeout=60)
        with open(path, encoding="utf-8") as file:
            lines = [line.split("\t") for line in file.read().splitlines()]
        if check:
            self.assertEqual(done.returncode, 0, f"the client found nothing for {command}: {lines}")
        return lines

    def quotation_requests(self):
        return [r for r in self.requests.of("quotes") if r.path.startswith("/yulu/c/")]

    def test_the_window_shows_its_units_by_name_and_the_bar_fetches_an_announced_quotation_each_time(self):
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES, caption=ADVERT))
        for cycle in range(1, 4):
            heard = self.ask("hear", "下一条语录")
            fetched = wait_until(lambda: self.quotation_requests()[cycle - 1:], "the quotation request")[0]
            number = re.fullmatch(r"/yulu/c/(.*)\.txt", fetched.path).group(1)
            self.assertEqual(heard[-1], ["announced", QUOTES[number]],
                             f"press {cycle}: the reader did not hear the new quotation")
            # The press's online check follows its quotation, and a press during it is dropped, as a click is.
            time.sleep(0.3)

        lines = self.ask("tree")
        window = lines[0]
        self.assertEqual(window[0], "window")
        self.assertEqual(window[3], TITLE, "the window is not named as the program")
        children = [(int(role), name) for _, role, _, name, _ in lines[1:]]
        self.assertEqual(children, [(ROLE_LINK, ADVERT), (ROLE_STATIC_TEXT, TITLE), (ROLE_PUSH_BUTTON, "关闭"),
                                    (ROLE_PUSH_BUTTON, "最小化"), (ROLE_PUSH_BUTTON, "下一条语录"),
                                    (ROLE_TEXT, "语录")], "the units a reader finds are not those the user sees")
        for _, _, states, name, _ in lines[1:]:
            self.assertFalse(int(states) & STATE_INVISIBLE, f"{name} is presented as invisible")
        self.assertIn(lines[-1][4], QUOTES.values(), "the quotation box's value is not the whole quotation")
        self.assertIsNone(program.process.poll())

    def test_the_copy_box_is_read_and_the_link_and_window_buttons_work_as_clicks_do(self):
        program = self.launch_shown(quote_site(",".join(QUOTES), QUOTES, caption=ADVERT, link=ADVERT_LINK))
        self.ask("hear", "下一条语录")
        time.sleep(0.6)  # so the double click is not taken for a continued multi-click
        self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
        box = program.wait_for_box(TITLE)
        names = [line[1] for line in self.ask("box", TITLE)]
        self.assertIn("复制成功", names, "a reader does not find the copy box's words")
        program.accept_box(box)

        for cycle in range(1, 3):
            self.ask("press", ADVERT)
            wait_until(lambda: self.desktop.opened_urls()[cycle - 1:], f"the link to open ({cycle})")
        self.assertEqual(self.desktop.opened_urls(), [ADVERT_LINK] * 2)

        for cycle in range(2):
            self.ask("press", "最小化")
            wait_until(lambda: not program.is_shown(), f"最小化 to hide the window ({cycle + 1})")
            # Shown again as the tray's left click shows it.
            self.desktop.click(*self.desktop.tray_icon_centre())
            wait_until(program.is_shown, f"the tray icon to show the window again ({cycle + 1})")
        self.ask("press", "关闭")
        program.wait_for_exit()


@unittest.skipUnless(os.environ.get("QC_DESKTOP_BACKEND") == "win32", "MSAA is the Windows program's")
class OnBareX(ScreenReader, DesktopCase):
    pass


@unittest.skipUnless(os.environ.get("QC_DESKTOP_BACKEND") == "win32", "MSAA is the Windows program's")
class UnderOpenbox(ScreenReader, DesktopCase):
    window_manager = "openbox"


if __name__ == "__main__":
    unittest.main()
