#include "runtime/win32/message_box.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/win32/fonts.h"

namespace qc::win32 {
namespace {

struct Span {
    int left;
    int width;
    bool operator==(const Span&) const = default;
};

// Where a box goes across the screen when it needs `neededWidth`: centred where
// it was, never narrower than it was nor wider than the work area, and inside it.
Span widenedSpan(Span box, int neededWidth, Span workArea) {
    if (neededWidth <= box.width || box.width >= workArea.width) return box;
    const int width = std::min(neededWidth, workArea.width);
    const int centred = box.left - (width - box.width) / 2;
    const int left = std::clamp(centred, workArea.left, workArea.left + workArea.width - width);
    return {left, width};
}

// A window manager that draws the box's title bar (as under Wine) gives it an
// icon and all three caption buttons whatever the box asks for, so the room
// for those is kept even where Windows draws only the close button.
constexpr int captionButtons = 3;

// The box's width with its whole caption showing, in the metrics of the
// thread's DPI context, the one the box's own rectangles are in.
int widthForCaption(HWND box) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(box, caption.data(), static_cast<int>(caption.size()))));

    const Font font(metrics.lfCaptionFont);
    HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, font.handle());
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);

    RECT window{};
    RECT client{};
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    const int frame = (window.right - window.left) - (client.right - client.left);
    // A caption's height clear either side keeps the text off the icon and the buttons.
    return frame + GetSystemMetrics(SM_CXSMICON) + metrics.iCaptionHeight + text.cx + metrics.iCaptionHeight +
           captionButtons * metrics.iCaptionWidth;
}

// Widens the box for its caption; its OK button stays centred and its text
// where the box put it.
void fitCaption(HWND box) {
    RECT window{};
    GetWindowRect(box, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    const Span was{window.left, window.right - window.left};
    const Span now =
        widenedSpan(was, widthForCaption(box), {monitor.rcWork.left, monitor.rcWork.right - monitor.rcWork.left});
    if (now == was) return;
    SetWindowPos(box, nullptr, now.left, window.top, now.width, window.bottom - window.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (HWND ok = GetDlgItem(box, IDOK)) {
        RECT button{};
        GetWindowRect(ok, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
        SetWindowPos(ok, nullptr, button.left + (now.width - was.width) / 2, button.top, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    }
}

bool isDialog(HWND window) {
    wchar_t name[8] = {};
    return GetClassNameW(window, name, 8) > 0 && std::wstring_view(name) == L"#32770";
}

// The box has laid out its text and button once its WM_INITDIALOG has been
// handled, and is not drawn yet. The program makes no other dialogs, and
// fitting a box twice (a hook per box on the screen) changes nothing.
LRESULT CALLBACK watchDialogs(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG && isDialog(message->hwnd)) fitCaption(message->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void showMessageBox(const std::wstring& text, const std::wstring& caption) {
    // Only this thread's windows; a box shown from inside another box's loop
    // sets a hook of its own.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, watchDialogs, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
    if (hook) UnhookWindowsHookEx(hook);
}

}  // namespace qc::win32
