#include "runtime/win32/net/user_proxy.h"

#include <optional>

#include "runtime/win32/net/network_dlls.h"

namespace qc::win32 {
namespace {

// WinHTTP hands its strings over in GlobalAlloc'ed memory.
std::wstring takeGlobal(wchar_t* text) {
    if (text == nullptr) return {};
    std::wstring taken(text);
    GlobalFree(text);
    return taken;
}

ProxyChoice chosen(DWORD access, std::wstring name, std::wstring bypass) {
    if (access != WINHTTP_ACCESS_TYPE_NAMED_PROXY || name.empty()) return {};
    return {access, std::move(name), std::move(bypass)};
}

// What the script says for the address; nothing when no script could be found,
// fetched or run, so that the settings' own proxy still counts.
std::optional<ProxyChoice> scriptedProxy(const WinHttpFunctions& http, const std::wstring& url,
                                         const std::wstring& scriptUrl, bool detect) {
    HINTERNET session =
        http.open(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr) return std::nullopt;
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (!scriptUrl.empty()) {
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = scriptUrl.c_str();
    } else if (detect) {
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    const bool found = options.dwFlags != 0 && http.getProxyForUrl(session, url.c_str(), &options, &info);
    http.closeHandle(session);
    if (!found) return std::nullopt;
    return chosen(info.dwAccessType, takeGlobal(info.lpszProxy), takeGlobal(info.lpszProxyBypass));
}

}  // namespace

ProxyChoice userProxyFor(const std::wstring& url) {
    const WinHttpFunctions* http = winHttp();
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (http == nullptr || !http->getIEProxyConfigForCurrentUser(&settings)) return {};
    const std::wstring scriptUrl = takeGlobal(settings.lpszAutoConfigUrl);
    std::wstring name = takeGlobal(settings.lpszProxy);
    std::wstring bypass = takeGlobal(settings.lpszProxyBypass);
    if (settings.fAutoDetect || !scriptUrl.empty()) {
        if (auto scripted = scriptedProxy(*http, url, scriptUrl, settings.fAutoDetect)) return *scripted;
    }
    return chosen(WINHTTP_ACCESS_TYPE_NAMED_PROXY, std::move(name), std::move(bypass));
}

}  // namespace qc::win32
