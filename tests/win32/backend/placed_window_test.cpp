// The form's window against what the display reports of it: a report that the
// program's own later moves have overtaken does not put the window back there.

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/win32/placed_window.h"

namespace qc::win32 {
namespace {

PlacedWindow* placed = nullptr;

LRESULT CALLBACK placedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (placed && placed->onMessage(message, wParam, lParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

void pumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(5);
    }
}

Rect rectOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

TEST(PlacedWindow, AReportThatTheProgramsLaterMoveOvertookIsNotFollowed) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = placedWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"qc-placed-window-test";
    RegisterClassW(&windowClass);
    const Rect start{200, 100, 360, 225};
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, start.left, start.top, start.width,
                                  start.height, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    PlacedWindow placedWindow(window, start);
    placed = &placedWindow;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    placedWindow.shown();
    pumpFor(50);

    // A drag over the left edge: the window's on-screen part is asked for.
    placedWindow.move({-20, 100, 360, 225});
    // A window manager that takes a move and resize in two steps resizes first,
    // and Wine 10 reports that step: the new size at the old place.
    SetWindowPos(window, nullptr, 60, 100, 340, 225, SWP_NOZORDER | SWP_NOACTIVATE);
    // The handlers move the window on before that report has been explained.
    const Rect atTheEdge{0, 100, 360, 225};
    placedWindow.move(atTheEdge);
    pumpFor(3 * WindowPlacement::unansweredMs);

    EXPECT_EQ(placedWindow.logical(), atTheEdge);
    EXPECT_EQ(rectOf(window), atTheEdge);
    placed = nullptr;
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
}  // namespace qc::win32
