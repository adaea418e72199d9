#include "runtime/win32/net/user_proxy.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/network_limits.h"
#include "runtime/win32/net/abandonable.h"
#include "runtime/win32/net/network_dlls.h"
#include "runtime/win32/net/proxy_script.h"
#include "runtime/win32/net/web_address.h"
#include "runtime/win32/net/winhttp_read.h"

namespace qc::win32 {
namespace {

// Far above any real script; a bigger one is taken for one that cannot be had.
constexpr std::size_t proxyScriptCap = 1024 * 1024;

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

std::string narrowAscii(std::wstring_view wide) {
    std::string ascii;
    for (const wchar_t c : wide) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    return ascii;
}

// The host of an absolute URL, as FindProxyForURL is given it: an IPv6
// literal without its brackets.
std::string hostOf(std::string_view url) {
    const auto address = parseWebAddress(url);
    if (!address) return {};
    const std::string_view host = address->host;
    return std::string(host.starts_with('[') ? host.substr(1, host.size() - 2) : host);
}

// The first of the script's choices: a proxy it names, else none.
ProxyChoice fromScript(std::string_view answer) {
    const auto skipBlanks = [](std::string_view text) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        return text;
    };
    answer = skipBlanks(answer);
    answer = answer.substr(0, answer.find(';'));
    constexpr std::string_view proxy = "PROXY";
    const bool named = answer.size() > proxy.size() &&
                       std::equal(proxy.begin(), proxy.end(), answer.begin(), [](char wanted, char given) {
                           return std::toupper(static_cast<unsigned char>(given)) == wanted;
                       });
    if (!named) return {};
    std::string_view name = skipBlanks(answer.substr(proxy.size()));
    name = name.substr(0, name.find(' '));
    return chosen(WINHTTP_ACCESS_TYPE_NAMED_PROXY, widenAscii(name), {});
}

// The script, read as a server file is, with the same limits.
std::optional<std::string> fetchScript(const std::wstring& scriptUrl) {
    HttpLimits limits;
    limits.maxBodyBytes = proxyScriptCap + 1;
    std::string script = httpRead(narrowAscii(scriptUrl), limits).bytes;
    if (script.empty() || script.size() > proxyScriptCap) return std::nullopt;
    return script;
}

// What each script said, for the run, by script and address: a script is
// fetched and run once, however slow. One that gave nothing in time is not
// run again either: it may be running still.
class ScriptAnswers {
public:
    // Nothing when the script cannot be had, or gives nothing in time.
    std::optional<ProxyChoice> forUrl(const std::wstring& scriptUrl, const std::wstring& url) {
        const auto key = std::make_pair(scriptUrl, url);
        {
            const std::lock_guard lock(mutex_);
            if (const auto found = answers_.find(key); found != answers_.end()) return found->second;
        }
        const auto script = fetchScript(scriptUrl);
        if (!script) return std::nullopt;
        const std::string target = narrowAscii(url);
        const auto answer = withinTime<std::string>(
            [script = *script, target] { return runProxyScript(script, target, hostOf(target)); }, probeTimeout);
        std::optional<ProxyChoice> choice;
        if (answer) choice = fromScript(*answer);
        const std::lock_guard lock(mutex_);
        answers_[key] = choice;
        return choice;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::wstring, std::wstring>, std::optional<ProxyChoice>> answers_;
};

ScriptAnswers& scriptAnswers() {
    static ScriptAnswers answers;
    return answers;
}

// The script the network announces; the lookup asks the name service, which
// may not answer.
std::wstring detectedScriptUrl() {
    const auto found = withinTime<std::wstring>(
        []() -> std::optional<std::wstring> {
            wchar_t* url = nullptr;
            const WinHttpFunctions* http = winHttp();
            if (http == nullptr ||
                !http->detectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A, &url)) {
                return std::nullopt;
            }
            return takeGlobal(url);
        },
        probeTimeout);
    return found.value_or(std::wstring());
}

}  // namespace

ProxyChoice userProxyFor(const std::wstring& url) {
    const WinHttpFunctions* http = winHttp();
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (http == nullptr || !http->getIEProxyConfigForCurrentUser(&settings)) return {};
    std::wstring scriptUrl = takeGlobal(settings.lpszAutoConfigUrl);
    std::wstring name = takeGlobal(settings.lpszProxy);
    std::wstring bypass = takeGlobal(settings.lpszProxyBypass);
    if (scriptUrl.empty() && settings.fAutoDetect) scriptUrl = detectedScriptUrl();
    if (!scriptUrl.empty()) {
        if (auto scripted = scriptAnswers().forUrl(scriptUrl, url)) return *scripted;
    }
    return chosen(WINHTTP_ACCESS_TYPE_NAMED_PROXY, std::move(name), std::move(bypass));
}

}  // namespace qc::win32
