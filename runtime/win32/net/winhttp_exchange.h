#pragma once
// WinHTTP driven step by step from the calling thread. Every step waits for
// its completion, its own bound, the deadline or the stop event, whichever
// comes first, so a read is bounded in all and can be cut short from another
// thread without touching its handles there.

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "runtime/win32/net/network_dlls.h"
#include "runtime/win32/net/web_address.h"

namespace qc::win32 {

using Clock = std::chrono::steady_clock;

// The event that cuts a read or a probe short, set from any thread.
class StopSignal {
public:
    StopSignal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~StopSignal() { CloseHandle(event_); }
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void raise() { SetEvent(event_); }
    bool raised() const { return WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }
    HANDLE handle() const { return event_; }

private:
    HANDLE event_;
};

struct ExchangeOptions {
    const wchar_t* userAgent = L"";
    DWORD proxyAccess = WINHTTP_ACCESS_TYPE_NO_PROXY;
    std::chrono::milliseconds connectTimeout{};
    // The longest wait for any one step that needs bytes from the server.
    std::chrono::milliseconds stallTimeout{};
    Clock::time_point deadline;
    HANDLE stop = nullptr;  // a manual-reset event; once set, every wait ends
    // With WINHTTP_ACCESS_TYPE_NAMED_PROXY: the proxy and the hosts that bypass it.
    const wchar_t* proxyName = WINHTTP_NO_PROXY_NAME;
    const wchar_t* proxyBypass = WINHTTP_NO_PROXY_BYPASS;
};

// The answer to one request: its head has arrived, its body waits.
class Response {
public:
    ~Response();
    Response(const Response&) = delete;
    Response& operator=(const Response&) = delete;

    DWORD status() const;
    std::optional<std::string> location() const;
    // Appends the body to `body` until it ends, stalls, breaks off or `body`
    // holds `cap` bytes; short of its end, the connection is hung up.
    void readBody(std::string& body, std::size_t cap);

    struct Context;

private:
    friend class Exchange;
    Response(const ExchangeOptions& options, const WinHttpFunctions& http, HINTERNET connection);
    // False when no head came, or one past the cap; the connection is then hung up.
    bool open(const WebAddress& address, const wchar_t* version, const std::wstring& headers);
    // The status line and the header lines, as WinHTTP keeps them.
    std::size_t headSize() const;
    // True when the body ended before the cap.
    bool readUntilEnd(std::string& body, std::size_t cap);

    const ExchangeOptions& options_;
    const WinHttpFunctions& http_;
    HINTERNET connection_;
    HINTERNET request_ = nullptr;
    std::unique_ptr<Context> context_;
};

// One session: the user agent, the proxy choice and the time-outs.
class Exchange {
public:
    explicit Exchange(const ExchangeOptions& options);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Sends one GET and waits for the head of the answer; null when none
    // came. `headers` are whole lines, each ending in CRLF. The exchange must
    // outlive the response.
    std::unique_ptr<Response> get(const WebAddress& address, const wchar_t* version, const std::wstring& headers);

private:
    ExchangeOptions options_;
    const WinHttpFunctions* http_;  // null without WinHTTP, and then so is the session
    HINTERNET session_ = nullptr;
};

}  // namespace qc::win32
