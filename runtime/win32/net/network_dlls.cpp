#include "runtime/win32/net/network_dlls.h"

namespace qc::win32 {
namespace {

HMODULE systemDll(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

template <typename Function>
bool find(HMODULE dll, const char* name, Function& slot) {
    // Through void (*)(), which stands for any function type, so that the
    // cast from FARPROC draws no warning.
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
    return slot != nullptr;
}

const WinHttpFunctions* loadWinHttp() {
    static WinHttpFunctions f;
    const HMODULE dll = systemDll(L"winhttp.dll");
    const bool found =
        dll != nullptr && find(dll, "WinHttpOpen", f.open) && find(dll, "WinHttpCloseHandle", f.closeHandle) &&
        find(dll, "WinHttpConnect", f.connect) && find(dll, "WinHttpOpenRequest", f.openRequest) &&
        find(dll, "WinHttpSetOption", f.setOption) && find(dll, "WinHttpQueryOption", f.queryOption) && find(dll, "WinHttpSetTimeouts", f.setTimeouts) &&
        find(dll, "WinHttpSetStatusCallback", f.setStatusCallback) && find(dll, "WinHttpSendRequest", f.sendRequest) &&
        find(dll, "WinHttpReceiveResponse", f.receiveResponse) && find(dll, "WinHttpQueryHeaders", f.queryHeaders) &&
        find(dll, "WinHttpQueryDataAvailable", f.queryDataAvailable) && find(dll, "WinHttpReadData", f.readData) &&
        find(dll, "WinHttpGetIEProxyConfigForCurrentUser", f.getIEProxyConfigForCurrentUser) &&
        find(dll, "WinHttpDetectAutoProxyConfigUrl", f.detectAutoProxyConfigUrl);
    return found ? &f : nullptr;
}

const IpHelperFunctions* loadIpHelper() {
    static IpHelperFunctions functions;
    const HMODULE dll = systemDll(L"iphlpapi.dll");
    const bool found = dll != nullptr && find(dll, "GetAdaptersAddresses", functions.getAdaptersAddresses) &&
                       find(dll, "GetIpAddrTable", functions.getIpAddrTable);
    return found ? &functions : nullptr;
}

}  // namespace

const WinHttpFunctions* winHttp() {
    static const WinHttpFunctions* const loaded = loadWinHttp();
    return loaded;
}

const IpHelperFunctions* ipHelper() {
    static const IpHelperFunctions* const loaded = loadIpHelper();
    return loaded;
}

}  // namespace qc::win32
