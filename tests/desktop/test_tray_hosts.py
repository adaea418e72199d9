"""The tray icon on the tray hosts people use: none at all, a StatusNotifier host on
a private session bus, and trayer's XEmbed tray under a window manager."""

import re
import time
import unittest

from harness import MINIMISE_BUTTON, TITLE, DesktopCase, center, quote_site
from waits import wait_until

SITE = quote_site("1", {"1": "知者不惑，仁者不忧，勇者不惧。"})
MENU_ITEMS = ["显示语录", "隐藏语录", "晴窗拾句官网", "当前版本v1.0", "退出"]
ITEM = "org.kde.StatusNotifierItem"
DBUS_MENU = "com.canonical.dbusmenu"


def window_state(desktop, window_id):
    """"Normal" or "Iconic", as the window manager set WM_STATE."""
    found = re.search(r"window state: (\w+)", desktop.tool("xprop", "-id", str(window_id), "WM_STATE"))
    return found.group(1) if found else None


class NoTrayHost(DesktopCase):
    window_manager = "openbox"

    def test_minimise_iconifies_to_the_taskbar_and_a_tray_that_comes_later_gets_the_icon(self):
        program = self.launch_shown(SITE)
        self.desktop.click(*program.at(*center(MINIMISE_BUTTON)))
        wait_until(lambda: window_state(self.desktop, program.window_id) == "Iconic",
                   "最小化 to iconify the window, as no tray could bring it back")
        clients = self.desktop.tool("xprop", "-root", "_NET_CLIENT_LIST")
        self.assertIn(hex(program.window_id), clients, "the iconified window left the taskbar")
        self.assertIsNone(program.process.poll())

        self.desktop.start_trayer()
        wait_until(self.desktop.tray_icon, "the icon to come into a tray started later", timeout=5)
        self.desktop.click(*self.desktop.tray_icon_centre())
        wait_until(lambda: window_state(self.desktop, program.window_id) == "Normal" and program.is_shown(),
                   "a left click on the icon to bring the window back")


class StatusNotifierHost(DesktopCase):
    tray = "sni"

    def item_of(self, program):
        """The program's StatusNotifier item: (bus name, object path)."""
        def registered():
            for name, path in self.desktop.status_notifier_items():
                pid = self.desktop.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
                if re.search(rf"\b{program.process.pid}\b", pid):
                    return name, path
            return None
        return wait_until(registered, "the program's item to register with the watcher")

    def menu_of(self, item):
        """{caption: id} of the menu the item exports, in order."""
        name, path = item
        menu = re.search(r"objectpath '([^']+)'", self.desktop.bus_call(
            name, path, "org.freedesktop.DBus.Properties.Get", ITEM, "Menu"))
        self.assertIsNotNone(menu, "the item exports no menu")
        layout = self.desktop.bus_call(name, menu.group(1), f"{DBUS_MENU}.GetLayout", "0", "-1", "['label']")
        entries = re.findall(r"<\((\d+), \{[^}]*'label': <'([^']*)'>", layout)
        return menu.group(1), {label: int(number) for number, label in entries}

    def choose(self, item, caption):
        menu, entries = self.menu_of(item)
        self.desktop.bus_call(item[0], menu, f"{DBUS_MENU}.Event", str(entries[caption]), "clicked", "<0>", "0")

    def test_the_host_gets_the_five_items_and_each_works(self):
        program = self.launch_shown(SITE)
        item = self.item_of(program)
        _, entries = self.menu_of(item)
        self.assertEqual(list(entries), MENU_ITEMS)

        self.choose(item, "隐藏语录")
        wait_until(lambda: not program.is_shown(), "隐藏语录 to hide the window")
        self.desktop.bus_call(*item, f"{ITEM}.Activate", "0", "0")  # the host's left click
        wait_until(program.is_shown, "a left click on the item to show the window")
        self.choose(item, "隐藏语录")
        wait_until(lambda: not program.is_shown(), "隐藏语录 to hide the window again")
        self.choose(item, "显示语录")
        wait_until(program.is_shown, "显示语录 to show the window")
        # A host that draws no menu of its own asks the item to show it.
        self.desktop.bus_call(*item, f"{ITEM}.ContextMenu", "900", "1000")
        wait_until(self.desktop.menu, "the menu a host's ContextMenu call asks for", timeout=3)
        self.assertEqual(len(self.desktop.menus()), 1)
        self.desktop.key("Escape")
        wait_until(lambda: self.desktop.menu() is None, "the menu to close")
        self.choose(item, "当前版本v1.0")
        self.choose(item, "晴窗拾句官网")
        wait_until(self.desktop.opened_urls, "晴窗拾句官网 to open the site")
        self.assertEqual(self.desktop.opened_urls(), [self.quote_server.url])
        self.choose(item, "退出")
        self.assertEqual(program.wait_for_exit(), 0)
        wait_until(lambda: item not in self.desktop.status_notifier_items(), "the item to go")


    def test_during_a_stalled_start_the_menu_opens_and_its_exit_ends_the_program(self):
        program = self.launch(SITE, stalled=lambda path: path == "/yulu/bh/x.txt")
        item = self.item_of(program)
        self.desktop.bus_call(*item, f"{ITEM}.ContextMenu", "900", "1000")
        wait_until(self.desktop.menu, "the menu a host's ContextMenu call asks for during the stall", timeout=3)
        self.desktop.key("Escape")
        wait_until(lambda: self.desktop.menu() is None, "the menu to close")
        self.choose(item, "退出")
        self.assertEqual(program.wait_for_exit(timeout=1.0), 0, "退出 from the host's menu during the stall")
        self.assertEqual(self.requests.of("probe"), [], "the start-up went on after 退出")


class XEmbedTrayUnderWindowManager(DesktopCase):
    tray = True
    window_manager = "openbox"

    def active_window(self):
        found = re.search(r"window id # (0x[0-9a-f]+)", self.desktop.tool("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(found.group(1), 16) if found else None

    def another_window_in_front(self, program):
        """An xmessage window over the program's, made active; one per test."""
        if getattr(self, "_other", None) is None:
            other = self.desktop.spawn_client(["xmessage", "-geometry", "+700+400", "in front"])
            self.addCleanup(other.terminate)
            self._other = wait_until(lambda: next((w.id for w in self.desktop.windows()
                                                   if w.wm_class == '"xmessage" "Xmessage"'
                                                   and self.desktop.is_viewable(w.id)), None), "the other window")
            self.addCleanup(setattr, self, "_other", None)
        self.desktop.tool("xdotool", "windowactivate", str(self._other), check=False)
        wait_until(lambda: self.active_window() not in (None, program.window_id), "the other window to be active")
        return self.active_window()

    def right_click_the_icon(self):
        self.desktop.click(*self.desktop.tray_icon_centre(), button=3)
        wait_until(self.desktop.menu, "the tray menu after a right click on the icon", timeout=3)

    def test_every_right_click_opens_exactly_one_menu(self):
        program = self.launch_shown(SITE)
        for attempt in range(2):
            self.another_window_in_front(program)
            self.right_click_the_icon()
            time.sleep(0.3)  # a second menu from the same click would be up by now
            self.assertEqual(len(self.desktop.menus()), 1, "one right click opened more than one menu")
            self.desktop.click(300, 200)  # on the bare desktop, away from every window
            wait_until(lambda: self.desktop.menu() is None, "a click elsewhere to close the tray menu")

    def test_the_menu_brings_the_window_forward(self):
        program = self.launch_shown(SITE)
        self.another_window_in_front(program)
        self.right_click_the_icon()
        self.assertEqual(self.active_window(), program.window_id, "the menu came up with the window behind")

    def test_a_left_click_while_the_window_is_shown_changes_nothing(self):
        program = self.launch_shown(SITE)
        other = self.another_window_in_front(program)
        self.desktop.click(*self.desktop.tray_icon_centre())
        deadline = time.monotonic() + 0.6  # the old behaviour raised the window within a few milliseconds
        while time.monotonic() < deadline:
            self.assertEqual(self.active_window(), other, "a left click brought the shown window forward")
            time.sleep(0.05)
        self.assertTrue(program.is_shown())


if __name__ == "__main__":
    unittest.main()
