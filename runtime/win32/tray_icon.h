#pragma once
// The window's icon in the notification area.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qc::win32 {

// The shell takes each change on a thread of the icon's own, in the order
// asked: under Wine the shell's answer to a new icon takes tens of
// milliseconds, which the window would otherwise wait for before it shows.
// The thread ends once it has nothing left to do and a change starts another:
// under Wine a thread holds a megabyte for as long as it lives, and the icon
// changes only at start, at exit and when the shell restarts.
class TrayIcon {
public:
    // Notifications arrive at `owner` as `callbackMessage`.
    TrayIcon(HWND owner, UINT callbackMessage);
    // Removes the icon, as remove() does.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon, or changes it when it is shown; takes the icon handle.
    void set(HICON icon, const std::wstring& tooltip);
    // Returns once the shell has let the icon go, so that it goes before the
    // window and the program do.
    void remove();
    // Puts the icon back after the shell has (re)started.
    void restore();
    // Returns once the shell has taken every change asked for so far, or
    // after `limit` at the latest.
    void waitForShell(std::chrono::milliseconds limit);

    // The tray code of a notification: 1 left button released or the icon
    // chosen with Enter or Space, 2 left double click, 3 context menu (right
    // button released or the menu key). Called on the owner's thread.
    std::optional<int> codeOf(LPARAM notification);

private:
    enum class Action { Set, Remove, Restore };
    struct Request {
        Action action;
        HICON icon = nullptr;
        std::wstring tooltip;
    };

    // Queues the request, with a thread to take it when none is running;
    // returns its number.
    std::uint64_t ask(Request request);
    void serve();
    void apply(Request& request);
    // `hidden` sets whether the shell shows the icon; unset leaves it as it is.
    bool notify(DWORD action, std::optional<bool> hidden = std::nullopt);
    bool add();
    // False when `limit` passed first.
    bool waitUntilApplied(std::uint64_t request, DWORD limitMs = INFINITE);

    // The notification before, on the owner's thread.
    UINT lastNotification_ = 0;

    // Touched only on the icon's thread of the moment.
    HWND owner_;
    UINT callbackMessage_;
    HICON icon_ = nullptr;
    std::wstring tooltip_;
    bool shown_ = false;
    bool wanted_ = false;  // set and not removed

    std::mutex mutex_;
    std::deque<Request> requests_;
    std::uint64_t asked_ = 0;
    std::uint64_t applied_ = 0;
    HANDLE appliedEvent_;  // set whenever `applied_` grows
    bool serving_ = false;  // a thread is taking the requests
    std::thread thread_;
};

}  // namespace qc::win32
