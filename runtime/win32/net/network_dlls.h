#pragma once
// WinHTTP and IP Helper, found at their first use. They bring about ten more
// DLLs with them: imported, those would load before the program's main while
// nothing else can go on; found here, they load on the network worker while
// the window is made. Not by the linker's delay loading: binutils 2.44 makes
// the import section read-only, and mingw-w64's delay-load helper then
// crashes writing the addresses it found into it.

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winhttp.h>

namespace qc::win32 {

struct WinHttpFunctions {
    decltype(&::WinHttpOpen) open;
    decltype(&::WinHttpCloseHandle) closeHandle;
    decltype(&::WinHttpConnect) connect;
    decltype(&::WinHttpOpenRequest) openRequest;
    decltype(&::WinHttpSetOption) setOption;
    decltype(&::WinHttpQueryOption) queryOption;
    decltype(&::WinHttpSetTimeouts) setTimeouts;
    decltype(&::WinHttpSetStatusCallback) setStatusCallback;
    decltype(&::WinHttpSendRequest) sendRequest;
    decltype(&::WinHttpReceiveResponse) receiveResponse;
    decltype(&::WinHttpQueryHeaders) queryHeaders;
    decltype(&::WinHttpQueryDataAvailable) queryDataAvailable;
    decltype(&::WinHttpReadData) readData;
    decltype(&::WinHttpGetIEProxyConfigForCurrentUser) getIEProxyConfigForCurrentUser;
    decltype(&::WinHttpDetectAutoProxyConfigUrl) detectAutoProxyConfigUrl;
};

struct IpHelperFunctions {
    decltype(&::GetAdaptersAddresses) getAdaptersAddresses;
    decltype(&::GetIpAddrTable) getIpAddrTable;
};

// Loaded from the system folder on the first call, from any thread; null when
// the DLL or one of its functions is missing.
const WinHttpFunctions* winHttp();
const IpHelperFunctions* ipHelper();

}  // namespace qc::win32
