#pragma once
// The proxy that the current user's Internet settings choose for one address,
// as a browser of the user's would take it: an automatic configuration script
// or automatic detection first, then a proxy named by hand, else none.

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <string>

namespace qc::win32 {

struct ProxyChoice {
    DWORD access = WINHTTP_ACCESS_TYPE_NO_PROXY;  // or WINHTTP_ACCESS_TYPE_NAMED_PROXY
    std::wstring name;                            // "host:port" or WinHTTP's per-scheme list
    std::wstring bypass;
};

// A script is fetched with the read limits and run for the online check's
// time at most; one that cannot be had, or gives nothing in time, counts as
// none. What a script said is kept for the run, so each is fetched and run
// once. Blocks for as long as that takes.
ProxyChoice userProxyFor(const std::wstring& url);

}  // namespace qc::win32
