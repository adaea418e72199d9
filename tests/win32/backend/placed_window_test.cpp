// The form's window against what the display reports of it: a report that the
// program's own later move has overtaken does not put the window back there,
// and one that the handlers' unchanged place does not explain is followed.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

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

// A shown window of the form's size at `start`, its messages taken by a PlacedWindow.
class PlacedWindowTest : public testing::Test {
protected:
    const Rect start{200, 100, 360, 225};

    void SetUp() override {
        windowClass_.lpfnWndProc = placedWindowProc;
        windowClass_.hInstance = GetModuleHandleW(nullptr);
        windowClass_.lpszClassName = L"qc-placed-window-test";
        RegisterClassW(&windowClass_);
        window = CreateWindowExW(0, windowClass_.lpszClassName, L"", WS_POPUP, start.left, start.top, start.width,
                                 start.height, nullptr, nullptr, windowClass_.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        placedWindow.emplace(window, start);
        placed = &*placedWindow;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        placedWindow->shown();
        pumpFor(50);
    }

    void TearDown() override {
        placed = nullptr;
        if (window) DestroyWindow(window);
        UnregisterClassW(windowClass_.lpszClassName, windowClass_.hInstance);
    }

    // As the display reports a place the program did not ask for.
    void reportedAt(const Rect& rect) {
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND window = nullptr;
    std::optional<PlacedWindow> placedWindow;

private:
    WNDCLASSW windowClass_{};
};

TEST_F(PlacedWindowTest, AReportThatTheProgramsLaterMoveOvertookIsNotFollowed) {

    // A drag over the left edge: the window's on-screen part is asked for.
    placedWindow->move({-20, 100, 360, 225});
    // A window manager that takes a move and resize in two steps resizes first,
    // and Wine 10 reports that step: the new size at the old place.
    reportedAt({60, 100, 340, 225});
    // The handlers move the window on before that report has been explained.
    const Rect atTheEdge{0, 100, 360, 225};
    placedWindow->move(atTheEdge);
    pumpFor(3 * WindowPlacement::unansweredMs);

    EXPECT_EQ(placedWindow->logical(), atTheEdge);
    EXPECT_EQ(rectOf(window), atTheEdge);
}

TEST_F(PlacedWindowTest, AHiddenWindowsStripPutElsewhereWhileTheHandlersKeepItHiddenShowsTheWindowThere) {
    // Hidden behind the left edge, its 3-pixel strip on screen.
    placedWindow->move({-357, 100, 360, 225});
    // The user puts the strip elsewhere before that place was reported, and the
    // handlers' timer asks for the hidden place again meanwhile.
    reportedAt({500, 150, 3, 225});
    placedWindow->move({-357, 100, 360, 225});
    pumpFor(3 * WindowPlacement::unansweredMs);

    const Rect shownThere{500 + 3 - 360, 150, 360, 225};
    EXPECT_EQ(placedWindow->logical(), shownThere);
    EXPECT_EQ(rectOf(window), shownThere);
}

}  // namespace
}  // namespace qc::win32
