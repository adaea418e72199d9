// The tray icon under Wine's shell: its changes go on its own thread, yet a
// removal has reached the shell by the time remove() returns, and restore()
// brings back an icon the shell has lost without doubling one it kept.

#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "runtime/win32/tray_icon.h"

namespace qc::win32 {
namespace {

constexpr UINT trayMessage = WM_APP + 1;
constexpr UINT iconId = 1;

struct OwnerWindow {
    HWND handle = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ~OwnerWindow() { DestroyWindow(handle); }
};

HICON someIcon() { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); }

// Only an icon the shell holds can be changed.
bool shellHolds(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = iconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool becomes(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(10);
    }
    return true;
}

TEST(TrayIcon, ARemovalHasReachedTheShellWhenRemoveOrTheDestructorReturns) {
    OwnerWindow owner;
    {
        TrayIcon tray(owner.handle, trayMessage);
        tray.set(someIcon(), L"一");
        tray.set(someIcon(), L"二");
        ASSERT_TRUE(becomes([&] { return shellHolds(owner.handle); })) << "the icon never reached the shell";
        tray.remove();
        EXPECT_FALSE(shellHolds(owner.handle)) << "remove() returned before the shell let the icon go";

        tray.set(someIcon(), L"三");
        ASSERT_TRUE(becomes([&] { return shellHolds(owner.handle); })) << "a removed icon was not shown again";
    }
    EXPECT_FALSE(shellHolds(owner.handle)) << "the icon outlived its owner object";
}

// A shell sends TaskbarCreated when it starts, and also when it rebuilds a
// taskbar that kept its icons.
TEST(TrayIcon, RestoreLeavesOneIconThatRemoveTakesAwayWhetherTheShellLostItOrNot) {
    for (const bool shellLostIt : {true, false}) {
        OwnerWindow owner;
        TrayIcon tray(owner.handle, trayMessage);
        tray.set(someIcon(), L"一");
        ASSERT_TRUE(becomes([&] { return shellHolds(owner.handle); }));
        if (shellLostIt) {
            NOTIFYICONDATAW lost{};
            lost.cbSize = sizeof lost;
            lost.hWnd = owner.handle;
            lost.uID = iconId;
            ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
        }
        tray.restore();
        EXPECT_TRUE(becomes([&] { return shellHolds(owner.handle); })) << shellLostIt;
        tray.remove();
        EXPECT_FALSE(shellHolds(owner.handle)) << "the icon outlived the program, lost by the shell: " << shellLostIt;
    }
}

}  // namespace
}  // namespace qc::win32
