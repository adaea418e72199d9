#include "runtime/win32/tray_icon.h"

#include <shellapi.h>

namespace qc::win32 {
namespace {

constexpr UINT iconId = 1;

}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage) : owner_(owner), callbackMessage_(callbackMessage) {}

TrayIcon::~TrayIcon() {
    remove();
    if (icon_) DestroyIcon(icon_);
}

bool TrayIcon::notify(DWORD action) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = iconId;
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = callbackMessage_;
    data.hIcon = icon_;
    tooltip_.copy(data.szTip, std::min(tooltip_.size(), std::size(data.szTip) - 1));
    if (!Shell_NotifyIconW(action, &data)) return false;
    if (action == NIM_ADD) {
        // Version 4: a right click and the menu key both come as WM_CONTEXTMENU.
        data.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
    }
    return true;
}

void TrayIcon::set(HICON icon, const std::wstring& tooltip) {
    HICON previous = icon_;
    icon_ = icon;
    tooltip_ = tooltip;
    wanted_ = true;
    shown_ = (shown_ && notify(NIM_MODIFY)) || notify(NIM_ADD);
    if (previous) DestroyIcon(previous);
}

void TrayIcon::remove() {
    if (shown_) notify(NIM_DELETE);
    shown_ = false;
    wanted_ = false;
}

void TrayIcon::restore() {
    // Also when the shell was not there yet when the icon was set.
    if (wanted_) shown_ = notify(NIM_ADD);
}

std::optional<int> TrayIcon::codeOf(LPARAM notification) {
    switch (LOWORD(notification)) {
        case WM_LBUTTONUP: return 1;
        case WM_LBUTTONDBLCLK: return 2;
        case WM_CONTEXTMENU: return 3;
        default: return std::nullopt;
    }
}

}  // namespace qc::win32
