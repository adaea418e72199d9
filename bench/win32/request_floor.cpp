// The requests of 3,000 clicks and nothing of the program: each round reads a
// quotation and makes the online check's calls (the IPv4 address table, the
// user's proxy settings and the proxy detection they ask for, the probe)
// through WinHTTP directly, one session per request as the program opens
// them. What grows here per round is Wine's.
//
//     win32_request_floor.exe [read] [check] [detect] [dhcp|dns]
//
// read and check when none is named; detect is the proxy detection alone;
// dhcp or dns keeps the detection to that one way of asking.

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/click_soak.h"
#include "bench/win32/process_memory.h"

namespace {

// One GET on a session of its own, its body read to the end.
bool get(const std::wstring& address, const wchar_t* agent, const wchar_t* version, const wchar_t* headers) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256];
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return false;
    const std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    HINTERNET session = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = session ? WinHttpConnect(session, host, parts.nPort, 0) : nullptr;
    HINTERNET request = connection ? WinHttpOpenRequest(connection, L"GET", path.c_str(), version, WINHTTP_NO_REFERER,
                                                        WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                   : nullptr;
    bool answered = false;
    if (request) {
        DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
        WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
        answered = WinHttpSendRequest(request, headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                   WinHttpReceiveResponse(request, nullptr);
        char buffer[16 * 1024];
        DWORD got = 0;
        while (answered && WinHttpReadData(request, buffer, sizeof buffer, &got) && got > 0) {
        }
        WinHttpCloseHandle(request);
    }
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
    return answered;
}

// The search for a proxy script by automatic detection, as the online check
// makes it when the user's settings ask for it (Wine's default, and Windows'
// too); where none is found, as here, the check asks nothing more of WinHTTP.
DWORD detectionTypes = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;

void detectProxy() {
    LPWSTR script = nullptr;
    if (WinHttpDetectAutoProxyConfigUrl(detectionTypes, &script) && script) GlobalFree(script);
}

// What the online check asks before its probe: the IPv4 address table and
// the user's proxy settings, with the detection they ask for.
void lookAtTheNetwork() {
    ULONG size = 4 * 1024;
    std::vector<unsigned char> table(size);
    GetIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(table.data()), &size, FALSE);
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return;
    if (settings.fAutoDetect) detectProxy();
    for (wchar_t* text : {settings.lpszAutoConfigUrl, settings.lpszProxy, settings.lpszProxyBypass}) {
        if (text) GlobalFree(text);
    }
}

std::wstring widened(const char* text) {
    return text ? std::wstring(text, text + std::strlen(text)) : std::wstring();
}

}  // namespace

int main(int argc, char** argv) {
    const std::wstring server = widened(std::getenv("QINGCHUANG_SERVER_URL"));
    std::wstring probe = widened(std::getenv("QINGCHUANG_PROBE_URL"));
    if (probe.empty()) probe = server;
    if (server.empty()) {
        std::fprintf(stderr, "QINGCHUANG_SERVER_URL names no server\n");
        return 2;
    }
    bool read = argc == 1, check = argc == 1, detect = false;
    for (int i = 1; i < argc; ++i) {
        read = read || std::string(argv[i]) == "read";
        check = check || std::string(argv[i]) == "check";
        detect = detect || std::string(argv[i]) == "detect";
        if (std::string(argv[i]) == "dhcp") detectionTypes = WINHTTP_AUTO_DETECT_TYPE_DHCP;
        if (std::string(argv[i]) == "dns") detectionTypes = WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    int round = 0;
    const auto requests = [&] {
        ++round;
        if (read && !get(server + L"yulu/c/" + std::to_wstring(round % 100 + 1) + L".txt", L"floor", L"HTTP/1.0",
                         L"Accept: */*\r\n")) {
            return false;
        }
        if (detect) detectProxy();
        if (check) {
            lookAtTheNetwork();
            if (!get(probe, L"test", nullptr, L"Cache-Control: no-cache\r\n")) return false;
        }
        return true;
    };
    const bool bothWays = detectionTypes == (WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A);
    std::printf("WinHTTP floor,%s%s%s%s, %d rounds:\n", read ? " quotation read" : "", check ? " online check" : "",
                detect ? " proxy detection" : "",
                bothWays ? "" : detectionTypes == WINHTTP_AUTO_DETECT_TYPE_DHCP ? " by DHCP" : " by DNS",
                qc::bench::soakClicks);
    return qc::bench::soak(requests, qc::bench::processMemory);
}
