// The tray icon under Wine's shell: its changes go on a thread of its own, yet a
// removal has reached the shell by the time remove() returns, and restore()
// brings back an icon the shell has lost without doubling one it kept.

#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include "runtime/win32/tray_icon.h"
#include "tests/win32/backend/shell_icon.h"

namespace qc::win32 {
namespace {

using testbed::becomesWithin5s;
using testbed::shellHoldsIcon;

constexpr UINT trayMessage = WM_APP + 1;
constexpr UINT iconId = 1;

struct OwnerWindow {
    HWND handle = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ~OwnerWindow() { DestroyWindow(handle); }
};

HICON someIcon() { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); }

TEST(TrayIcon, ARemovalHasReachedTheShellWhenRemoveOrTheDestructorReturns) {
    OwnerWindow owner;
    {
        TrayIcon tray(owner.handle, trayMessage);
        tray.set(someIcon(), L"一");
        tray.set(someIcon(), L"二");
        ASSERT_TRUE(becomesWithin5s([&] { return shellHoldsIcon(owner.handle); }))
            << "the icon never reached the shell";
        tray.remove();
        EXPECT_FALSE(shellHoldsIcon(owner.handle)) << "remove() returned before the shell let the icon go";

        tray.set(someIcon(), L"三");
        ASSERT_TRUE(becomesWithin5s([&] { return shellHoldsIcon(owner.handle); }))
            << "a removed icon was not shown again";
    }
    EXPECT_FALSE(shellHoldsIcon(owner.handle)) << "the icon outlived its owner object";
}

// A shell sends TaskbarCreated when it starts, and also when it rebuilds a
// taskbar that kept its icons.
TEST(TrayIcon, RestoreLeavesOneIconThatRemoveTakesAwayWhetherTheShellLostItOrNot) {
    for (const bool shellLostIt : {true, false}) {
        OwnerWindow owner;
        TrayIcon tray(owner.handle, trayMessage);
        tray.set(someIcon(), L"一");
        ASSERT_TRUE(becomesWithin5s([&] { return shellHoldsIcon(owner.handle); }));
        if (shellLostIt) {
            NOTIFYICONDATAW lost{};
            lost.cbSize = sizeof lost;
            lost.hWnd = owner.handle;
            lost.uID = iconId;
            ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
        }
        tray.restore();
        EXPECT_TRUE(becomesWithin5s([&] { return shellHoldsIcon(owner.handle); })) << shellLostIt;
        tray.remove();
        EXPECT_FALSE(shellHoldsIcon(owner.handle))
            << "the icon outlived the program, lost by the shell: " << shellLostIt;
    }
}

}  // namespace
}  // namespace qc::win32
