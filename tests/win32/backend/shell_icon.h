#pragma once
// What the shell holds of a window's tray icon, as the tray tests ask it.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <chrono>
#include <functional>

namespace qc::win32::testbed {

// Whether the shell holds the icon `id` of `owner`: only an icon it holds can be changed.
inline bool shellHoldsIcon(HWND owner, UINT id = 1) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &data);
}

// Whether `condition` holds within 5 s, this thread's messages run meanwhile.
inline bool becomesWithin5s(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }
    return true;
}

}  // namespace qc::win32::testbed
