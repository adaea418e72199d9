// The least a widget like ours can cost on Win32: a borderless window with a
// taskbar entry, a tray icon, a Chinese label and a 100 ms timer. The start-up
// benchmark compares the widget against this.

#include <windows.h>
#include <shellapi.h>

#include "app/assets/assets.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HICON trayIcon() {
    const std::string_view ico = qc::assets::programIcon();
    const auto offset = *reinterpret_cast<const DWORD*>(ico.data() + 6 + 12);
    const auto size = *reinterpret_cast<const DWORD*>(ico.data() + 6 + 8);
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(ico.data() + offset));
    return CreateIconFromResourceEx(image, size, TRUE, 0x00030000, 16, 16, LR_DEFAULTCOLOR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(0x39, 0xA4, 0xDC));
    windowClass.lpszClassName = L"StartupFloor";
    RegisterClassExW(&windowClass);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - 360) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - 225) / 2;
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"StartupFloor", L"晴窗拾句", WS_POPUP | WS_MINIMIZEBOX, left,
                                  top, 360, 225, nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, L"STATIC", L"晴窗拾句", WS_CHILD | WS_VISIBLE, 3, 3, 77, 24, window, nullptr, instance,
                    nullptr);
    NOTIFYICONDATAW tray{};
    tray.cbSize = sizeof tray;
    tray.hWnd = window;
    tray.uID = 1;
    tray.uFlags = NIF_ICON | NIF_TIP;
    tray.hIcon = trayIcon();
    lstrcpyW(tray.szTip, L"晴窗拾句");
    Shell_NotifyIconW(NIM_ADD, &tray);
    SetTimer(window, 1, 100, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    Shell_NotifyIconW(NIM_DELETE, &tray);
    return 0;
}
