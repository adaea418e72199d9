#pragma once
// The window's icon in the notification area.

#include <windows.h>

#include <optional>
#include <string>

namespace qc::win32 {

class TrayIcon {
public:
    // Notifications arrive at `owner` as `callbackMessage`.
    TrayIcon(HWND owner, UINT callbackMessage);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon, or changes it when it is shown; takes the icon handle.
    void set(HICON icon, const std::wstring& tooltip);
    void remove();
    // Puts the icon back after the shell has (re)started.
    void restore();

    // The tray code of a notification: 1 left button released, 2 left double
    // click, 3 context menu (right button released or the menu key).
    static std::optional<int> codeOf(LPARAM notification);

private:
    bool notify(DWORD action);

    HWND owner_;
    UINT callbackMessage_;
    HICON icon_ = nullptr;
    std::wstring tooltip_;
    bool shown_ = false;
    bool wanted_ = false;  // set and not removed
};

}  // namespace qc::win32
