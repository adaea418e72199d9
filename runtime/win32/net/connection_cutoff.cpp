#include "runtime/win32/net/connection_cutoff.h"

#include "runtime/win32/net/network_dlls.h"

#include <ws2tcpip.h>

#include <cstring>

namespace qc::win32 {
namespace {

// Socket handles are handle values, multiples of 4 taken lowest first: a
// small program's lie in the first few hundred. The bound is for a socket
// gone meanwhile: under Wine each value asked costs some 50 µs.
constexpr ULONG_PTR lastHandleValue = 0x2000;

bool sameAddress(const sockaddr_storage& found, const SOCKADDR_STORAGE& wanted) {
    if (found.ss_family != wanted.ss_family) return false;
    const std::size_t size = found.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    return std::memcmp(&found, &wanted, size) == 0;
}

template <typename Name>
bool named(SOCKET socket, Name name, const SOCKADDR_STORAGE& wanted) {
    sockaddr_storage address{};
    int length = sizeof address;
    return name(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 && sameAddress(address, wanted);
}

}  // namespace

void hangUp(HINTERNET request) {
    // Both ends of the connection name its socket: WinHTTP tells them, not the socket.
    WINHTTP_CONNECTION_INFO info{};
    info.cbSize = sizeof info;
    DWORD size = sizeof info;
    const WinHttpFunctions* http = winHttp();
    if (http == nullptr || !http->queryOption(request, WINHTTP_OPTION_CONNECTION_INFO, &info, &size)) return;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    for (ULONG_PTR value = 4; value <= lastHandleValue; value += 4) {
        const auto socket = static_cast<SOCKET>(value);
        if (named(socket, getsockname, info.LocalAddress) && named(socket, getpeername, info.RemoteAddress)) {
            shutdown(socket, SD_BOTH);
            break;
        }
    }
    WSACleanup();
}

}  // namespace qc::win32
