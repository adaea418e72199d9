#include "runtime/win32/net/winhttp_read.h"

#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <utility>

#include "runtime/win32/net/network_dlls.h"
#include "runtime/url_path.h"
#include "runtime/win32/net/web_address.h"
#include "runtime/win32/net/winhttp_exchange.h"

namespace qc::win32 {
namespace {

constexpr int maxRedirects = 5;

// Where an answer sends the read on, as libcurl takes it: any 3xx with a
// Location that is not blank.
std::optional<std::string> redirectLocation(const Response& response) {
    if (const DWORD status = response.status(); status < 300 || status > 399) return std::nullopt;
    const auto location = response.location();
    if (!location) return std::nullopt;
    const std::size_t first = location->find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    return location->substr(first, location->find_last_not_of(" \t") - first + 1);
}

// Loaded only for an address with credentials: under Wine, loading crypt32
// with the program costs every start several milliseconds.
decltype(&CryptBinaryToStringW) binaryToString() {
    static const auto function = [] {
        const HMODULE crypt32 = LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return crypt32 ? reinterpret_cast<decltype(&CryptBinaryToStringW)>(
                             reinterpret_cast<void*>(GetProcAddress(crypt32, "CryptBinaryToStringW")))
                       : nullptr;
    }();
    return function;
}

std::wstring base64(std::string_view bytes) {
    const auto toString = binaryToString();
    if (!toString) return {};
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const auto size = static_cast<DWORD>(bytes.size());
    constexpr DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    if (!toString(data, size, flags, nullptr, &length)) return {};
    std::wstring text(length, L'\0');
    if (!toString(data, size, flags, text.data(), &length)) return {};
    text.resize(length);
    return text;
}

// The fixed header lines, and the user information of the address sent as
// Basic credentials straight away, without waiting to be asked.
std::wstring requestHeaders(const WebAddress& address) {
    std::wstring headers = L"Accept: */*\r\n";
    if (!address.authority.empty() && address.authority.find('@') != std::string::npos) {
        std::string credentials = address.userInfo;
        if (credentials.find(':') == std::string::npos) credentials += ':';
        headers += L"Authorization: Basic " + base64(credentials) + L"\r\n";
    }
    return headers;
}

// Where a Location header points, read against the address that sent it;
// nothing when it is no web address.
std::optional<WebAddress> resolveLocation(const WebAddress& base, std::string_view location) {
    const std::string address = std::string(base.secure ? "https://" : "http://") + base.authority + base.target;
    return parseWebAddress(resolvedReference(address, location));
}

}  // namespace

struct HttpRead::State {
    std::optional<WebAddress> address;
    HttpLimits limits;
    StopSignal aborted;
};

HttpRead::HttpRead(const Text& url, const HttpLimits& limits) : state_(std::make_unique<State>()) {
    state_->address = parseWebAddress(url);
    state_->limits = limits;
}

HttpRead::~HttpRead() = default;

void HttpRead::abort() {
    state_->aborted.raise();
}

ByteSet HttpRead::read() {
    if (!state_->address || state_->aborted.raised()) return {};
    const HttpLimits& limits = state_->limits;
    static const std::wstring userAgent = widenAscii(browserUserAgent);
    Exchange exchange({userAgent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, limits.connectTimeout, limits.stallTimeout,
                       Clock::now() + limits.totalTimeout, state_->aborted.handle()});
    WebAddress address = *state_->address;
    for (int redirects = 0;; ++redirects) {
        // WinHTTP would take port 0 for the scheme's own; it names no port.
        if (address.port == 0) return {};
        const auto response = exchange.get(address, L"HTTP/1.0", requestHeaders(address));
        if (!response) return {};
        if (const auto location = redirectLocation(*response)) {
            // A hop past the last, or to anything but the web, gives nothing,
            // as a failed read does.
            const auto next = resolveLocation(address, *location);
            if (redirects == maxRedirects || !next) return {};
            address = *next;
            continue;
        }
        ByteSet body;
        response->readBody(body.bytes, limits.maxBodyBytes);
        return body;
    }
}

void prepareHttpReads() {
    winHttp();
    ipHelper();
    // Under Wine, WinHTTP loads crypt32 when it closes its first request.
    LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

ByteSet httpRead(const Text& url, const HttpLimits& limits) {
    return HttpRead(url, limits).read();
}

}  // namespace qc::win32
