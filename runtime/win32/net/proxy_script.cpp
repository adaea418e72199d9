/*
 * Runs a proxy script's text through three functions looked up in jsproxy.dll, in a fixed order:
 * start the engine with the script, ask it about one address, then release it. A missing library,
 * a missing function or a refused step gives an empty optional.
 */
#include "runtime/win32/net/proxy_script.h"

// wininet.h holds the engine's types, and clashes with winhttp.h: this file
// takes nothing of WinHTTP.
#include <windows.h>
#include <wininet.h>

namespace qc::win32 {
namespace {

// Loaded at the first script: most users have none.
HMODULE engine() {
    // A failed load is kept as null for the rest of the run, and each later call then finds no
    // functions.
    static const HMODULE jsproxy = LoadLibraryExW(L"jsproxy.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return jsproxy;
}

template <typename Function>
Function engineFunction(const char* name) {
    return engine() ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(engine(), name))) : nullptr;
}

}  // namespace

std::optional<std::string> runProxyScript(const std::string& script, const std::string& url, const std::string& host) {
    const auto initialize = engineFunction<pfnInternetInitializeAutoProxyDll>("InternetInitializeAutoProxyDll");
    const auto answer = engineFunction<pfnInternetGetProxyInfo>("InternetGetProxyInfo");
    const auto release = engineFunction<pfnInternetDeInitializeAutoProxyDll>("InternetDeInitializeAutoProxyDll");
    if (!initialize || !answer || !release) return std::nullopt;
    // The engine takes the script and the host through non-const pointers, so it gets copies.
    std::string text = script;
    std::string hostName = host;
    AUTO_PROXY_SCRIPT_BUFFER buffer{sizeof buffer, text.data(), static_cast<DWORD>(text.size())};
    if (!initialize(0, nullptr, nullptr, nullptr, &buffer)) return std::nullopt;
    LPSTR result = nullptr;
    DWORD length = 0;
    const bool answered = answer(url.c_str(), static_cast<DWORD>(url.size()), hostName.data(),
                                 static_cast<DWORD>(hostName.size()), &result, &length) &&
                          result != nullptr;
    // Released before the answer is judged, so a failed question also shuts the engine down.
    release(nullptr, 0);
    if (!answered) return std::nullopt;
    std::string choice(result);
    GlobalFree(result);
    return choice;
}

}  // namespace qc::win32
