// The least a widget like ours can cost on Win32: a borderless window with a
// taskbar entry, a tray icon, a Chinese label and a 100 ms timer. The start-up
// benchmark compares the widget against this. Built with FLOOR_WITH_READS it
// first makes the widget's six start-up requests through WinHTTP, one after
// the other on its one thread: what the network alone costs.

#include <windows.h>
#include <shellapi.h>
#ifdef FLOOR_WITH_READS
#include <winhttp.h>

#include <string>
#endif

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

#ifdef FLOOR_WITH_READS
void readWhole(HINTERNET session, const std::wstring& address) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256];
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return;
    HINTERNET connection = WinHttpConnect(session, host, parts.nPort, 0);
    HINTERNET request = connection ? WinHttpOpenRequest(connection, L"GET", parts.lpszUrlPath, L"HTTP/1.0", nullptr,
                                                        nullptr, 0)
                                   : nullptr;
    if (request && WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0) &&
        WinHttpReceiveResponse(request, nullptr)) {
        char buffer[16 * 1024];
        DWORD got = 0;
        while (WinHttpReadData(request, buffer, sizeof buffer, &got) && got > 0) {
        }
    }
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
}

// The number list, the three recommendation files, the background page and
// the online probe, from the server the widget is given.
void readAsTheWidgetStarts() {
    wchar_t base[1024];
    const DWORD length = GetEnvironmentVariableW(L"QINGCHUANG_SERVER_URL", base, ARRAYSIZE(base));
    if (length == 0 || length >= ARRAYSIZE(base)) return;
    HINTERNET session = WinHttpOpen(L"floor", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    if (!session) return;
    for (const wchar_t* file : {L"yulu/bh/x.txt", L"yulu/tuijian/1.txt", L"yulu/tuijian/2.txt",
                                L"yulu/tuijian/3.txt", L"yulu/bh/index.html", L""}) {
        readWhole(session, std::wstring(base) + file);
    }
    WinHttpCloseHandle(session);
}
#endif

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
#ifdef FLOOR_WITH_READS
    readAsTheWidgetStarts();
#endif
    SetTimer(window, 1, 100, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    Shell_NotifyIconW(NIM_DELETE, &tray);
    return 0;
}
