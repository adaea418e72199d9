#include "runtime/win32/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "runtime/form_types.h"

namespace qc::win32 {
namespace {

constexpr UINT iconId = 1;

}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage)
    : owner_(owner),
      callbackMessage_(callbackMessage),
      appliedEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TrayIcon::~TrayIcon() {
    remove();
    // The last thread has applied the removal and is ending, or has ended.
    if (thread_.joinable()) thread_.join();
    if (icon_) DestroyIcon(icon_);
    CloseHandle(appliedEvent_);
}

std::uint64_t TrayIcon::ask(Request request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    if (!serving_) {
        // The thread before, if any, has let go of the requests and is ending.
        if (thread_.joinable()) thread_.join();
        serving_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    return ++asked_;
}

void TrayIcon::serve() {
    for (;;) {
        Request request;
        {
            const std::lock_guard lock(mutex_);
            if (requests_.empty()) {
                serving_ = false;
                return;
            }
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        apply(request);
        {
            const std::lock_guard lock(mutex_);
            ++applied_;
        }
        SetEvent(appliedEvent_);
    }
}

void TrayIcon::apply(Request& request) {
    switch (request.action) {
        case Action::Set: {
            HICON previous = std::exchange(icon_, request.icon);
            tooltip_ = std::move(request.tooltip);
            wanted_ = true;
            shown_ = (shown_ && notify(NIM_MODIFY)) || add();
            if (previous) DestroyIcon(previous);
            return;
        }
        case Action::Remove:
            if (shown_) notify(NIM_DELETE);
            shown_ = false;
            wanted_ = false;
            return;
        case Action::Restore:
            // Also when the shell was not there yet when the icon was set. A
            // shell that still holds the icon refuses to add it again.
            if (wanted_) shown_ = add() || notify(NIM_MODIFY);
            return;
    }
}

bool TrayIcon::notify(DWORD action, std::optional<bool> hidden) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = iconId;
    // Under version 4 the shell shows the tooltip only when asked to.
    data.uFlags = NIF_ICON | NIF_TIP | NIF_SHOWTIP | NIF_MESSAGE;
    data.uCallbackMessage = callbackMessage_;
    data.hIcon = icon_;
    tooltip_.copy(data.szTip, std::min(tooltip_.size(), std::size(data.szTip) - 1));
    if (hidden) {
        data.uFlags |= NIF_STATE;
        data.dwStateMask = NIS_HIDDEN;
        data.dwState = *hidden ? NIS_HIDDEN : 0;
    }
    // Version 4: a right click and the menu key both come as WM_CONTEXTMENU.
    if (action == NIM_SETVERSION) data.uVersion = NOTIFYICON_VERSION_4;
    return Shell_NotifyIconW(action, &data);
}

bool TrayIcon::add() {
    // Hidden until it has its version: a click in between would come in the
    // old form, which asks for no menu.
    if (!notify(NIM_ADD, true)) return false;
    notify(NIM_SETVERSION);
    notify(NIM_MODIFY, false);
    return true;
}

void TrayIcon::set(HICON icon, const std::wstring& tooltip) { ask({Action::Set, icon, tooltip}); }

void TrayIcon::remove() { waitUntilApplied(ask({Action::Remove})); }

void TrayIcon::restore() { ask({Action::Restore}); }

void TrayIcon::waitForShell(std::chrono::milliseconds limit) {
    std::uint64_t request = 0;
    {
        const std::lock_guard lock(mutex_);
        request = asked_;
    }
    waitUntilApplied(request, static_cast<DWORD>(limit.count()));
}

bool TrayIcon::waitUntilApplied(std::uint64_t request, DWORD limitMs) {
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (applied_ >= request) return true;
        }
        DWORD wait = INFINITE;
        if (limitMs != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            wait = static_cast<DWORD>(deadline - now);
        }
        // Messages other threads send to this one still get through, as they
        // would while it waited on the shell itself.
        MsgWaitForMultipleObjectsEx(1, &appliedEvent_, wait, QS_SENDMESSAGE, 0);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

std::optional<int> TrayIcon::codeOf(LPARAM notification) {
    // Version 4 gives the notification in the low word.
    const UINT now = LOWORD(notification);
    const UINT before = std::exchange(lastNotification_, now);
    switch (now) {
        case WM_LBUTTONUP: return tray_code::iconClicked;
        // A selection follows each left click's release, which has been
        // raised already; on its own it came from the keys.
        case NIN_SELECT:
            if (before == WM_LBUTTONUP) return std::nullopt;
            return tray_code::iconClicked;
        case NIN_KEYSELECT: return tray_code::iconClicked;
        case WM_LBUTTONDBLCLK: return tray_code::iconDoubleClicked;
        case WM_CONTEXTMENU: return tray_code::contextMenuRequested;
        default: return std::nullopt;
    }
}

}  // namespace qc::win32
