"""What a screen-reader user meets: the accessible tree on a private AT-SPI bus (names,
roles, actions, the whole quotation, no trace of the stores beyond the window's edge), each
action doing what a click does, and what Orca says at start, after a click on the bar,
after a copy and when the network is gone, under openbox, icewm, XFCE, kwin and GNOME on X11."""

import unittest

from gnome import GnomeDesktop
from harness import NEXT_BAR, QUOTE_TEXT, DesktopCase, center, quote_site
from kde import KwinDesktop
from screen_reader import Orca, act, nodes, start_accessibility_bus, tree
from waits import wait_until
from xfce import XfceDesktop

CAPTION = "栖云阁好书推荐"
LINK = "http://127.0.0.1:9/advert"
SHORT = "学而时习之，不亦说乎？"
# Far more than the box's 170 pixels can show.
LONG = "".join(f"第{line}句：温故而知新，可以为师矣。\n" for line in range(300)) + "完。"
CYCLES = 3
TAB_STOPS = 11  # the ten stores and the quotation


class ScreenReaderCase(DesktopCase):
    tray = True
    window_manager = "openbox"

    @classmethod
    def make_desktop(cls):
        desktop = cls.desktop_without_reader()
        try:
            start_accessibility_bus(desktop)
        except BaseException:
            desktop.close()
            raise
        return desktop

    @classmethod
    def desktop_without_reader(cls):
        return super().make_desktop()

    def main_window(self):
        """The program's main window as AT-SPI tells it, once its units are there."""
        def found():
            for window in tree(self.desktop):
                if window["role"] != "alert" and any(node["role"] == "link" for node in nodes(window)):
                    return window
            return None
        return wait_until(found, "the main window on the accessibility bus")

    def node(self, role, name):
        matches = [node for node in nodes(self.main_window()) if (node["role"], node["name"]) == (role, name)]
        self.assertEqual(len(matches), 1, f"the {role} named {name!r}")
        return matches[0]

    def quotation_read_out(self):
        return self.node("text", "语录")["text"]


class AccessibleTree(ScreenReaderCase):

    def test_each_visible_unit_has_its_name_role_and_action_and_no_store_is_presented(self):
        self.launch_shown(quote_site("1", {"1": SHORT}, caption=CAPTION, link=LINK))
        window = self.main_window()
        self.assertEqual(window["name"], "晴窗拾句")
        wait_until(lambda: any(node["name"] == CAPTION for node in nodes(self.main_window())), "the caption")
        named = {(node["role"], node["name"]): node for node in nodes(self.main_window()) if node["name"]}
        wanted = {
            ("push button", "下一条语录"): ["Press"],
            ("push button", "最小化"): ["Press"],
            ("push button", "关闭"): ["Press"],
            ("link", CAPTION): ["Press"],
            ("label", "晴窗拾句"): [],
            ("text", "语录"): ["SetFocus"],
        }
        self.assertEqual({key: node["actions"] for key, node in named.items() if key != ("filler", "晴窗拾句")},
                         wanted)
        self.assertIn("read only", named[("text", "语录")]["states"])
        # The stores hold the link, the number list, the draw count and the address parts:
        # none of them may reach the reader, by name, text or focus.
        focusable = [(node["role"], node["name"]) for node in nodes(self.main_window()) if "focusable" in node["states"]]
        self.assertEqual(focusable, [("text", "语录")])
        for node in nodes(self.main_window()):
            for said in (node["name"], node["text"] or ""):
                for store in (LINK, "44", ".txt", "yulu/c/", self.quote_server.url):
                    self.assertNotIn(store, said, f"a {node['role']} tells a store's content")

    def test_the_quotation_is_read_out_whole_even_beyond_what_the_box_shows(self):
        program = self.launch_shown(quote_site("1,2", {"1": SHORT, "2": LONG}))
        seen = set()
        for click in range(12):
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            text = wait_until(lambda: self.quotation_read_out() in (SHORT, LONG) and self.quotation_read_out(),
                              "a quotation read out whole")
            seen.add(text)
            if seen == {SHORT, LONG}:
                break
        self.assertEqual(seen, {SHORT, LONG}, "both quotations read out whole")


class AccessibleActions(ScreenReaderCase):

    def quotation_requests(self):
        return [request for request in self.requests.of("quotes") if request.path.startswith("/yulu/c/")]

    def test_the_bar_fetches_a_quotation_each_time_it_is_pressed(self):
        self.launch_shown(quote_site("1", {"1": LONG}))
        for cycle in range(1, CYCLES + 1):
            act(self.desktop, "push button", "下一条语录", "Press")
            wait_until(lambda: len(self.quotation_requests()) == cycle, f"quotation request {cycle}")
        wait_until(lambda: self.quotation_read_out() == LONG, "the quotation read out whole")

    def test_the_link_opens_the_advertisement_each_time_it_is_pressed(self):
        self.launch_shown(quote_site("1", {"1": SHORT}, caption=CAPTION, link=LINK))
        wait_until(lambda: any(node["name"] == CAPTION for node in nodes(self.main_window())), "the caption")
        for cycle in range(1, CYCLES + 1):
            act(self.desktop, "link", CAPTION, "Press")
            wait_until(lambda: len(self.desktop.opened_urls()) == cycle, f"the link opened {cycle} times")
        self.assertEqual(self.desktop.opened_urls(), [LINK] * CYCLES)

    def test_minimise_hides_the_window_and_close_ends_the_program(self):
        program = self.launch_shown(quote_site("1", {"1": SHORT}))
        self.main_window()
        act(self.desktop, "push button", "最小化", "Press")
        wait_until(lambda: not program.is_shown(), "the window to hide")
        self.assertIsNone(program.process.poll())
        act(self.desktop, "push button", "关闭", "Press")
        self.assertEqual(program.wait_for_exit(), 0)


class OrcaSpeaks(ScreenReaderCase):

    def test_the_title_at_start_each_new_quotation_the_copy_and_the_offline_message(self):
        orca = Orca(self.desktop)
        self.addCleanup(orca.stop)
        program = self.launch_shown(quote_site("1", {"1": SHORT}, link=LINK))
        orca.wait_to_say("晴窗拾句")
        for cycle in range(CYCLES):
            # The same quotation again is news too: the user asked for it.
            said = len(orca.spoken())
            self.desktop.click(*program.at(*center(NEXT_BAR)))
            orca.wait_to_say(SHORT, after=said)

        # Once round the tab order: the stores keep their stops but say nothing.
        said = len(orca.spoken())
        for _ in range(TAB_STOPS):
            self.desktop.key("Tab")
        orca.wait_to_say("语录", after=said)
        for line in orca.spoken()[said:]:
            for store in (LINK, "44", ".txt", "yulu", "127.0.0.1"):
                self.assertNotIn(store, line, "Orca read a store on the way round")

        said = len(orca.spoken())
        self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
        box = program.wait_for_box("晴窗拾句")
        orca.wait_to_say("复制成功", after=said)
        program.accept_box(box)

        self.probe_server.stop()
        said = len(orca.spoken())
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        orca.wait_to_say("网络连接中断，请检查网络后重试！", after=said)


class OrcaSpeaksUnderIceWM(OrcaSpeaks):
    window_manager = "icewm"


class OrcaSpeaksUnderXfce(OrcaSpeaks):
    @classmethod
    def desktop_without_reader(cls):
        return XfceDesktop()


class OrcaSpeaksUnderKwin(OrcaSpeaks):
    @classmethod
    def desktop_without_reader(cls):
        return KwinDesktop()


class OrcaSpeaksUnderGnomeOnX11(OrcaSpeaks):
    @classmethod
    def desktop_without_reader(cls):
        return GnomeDesktop(wayland=False)


if __name__ == "__main__":
    unittest.main()
