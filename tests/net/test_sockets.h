#pragma once
// The few socket calls the loopback servers make, on Winsock or on POSIX.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <stdexcept>

namespace qc::test {

#ifdef _WIN32
using Socket = SOCKET;
using AddressLength = int;
inline constexpr Socket noSocket = INVALID_SOCKET;

inline void closeSocket(Socket socket) {
    closesocket(socket);
}

// Winsock wants starting once per process before the first socket.
inline Socket openStreamSocket() {
    static const struct Winsock {
        Winsock() {
            WSADATA data;
            if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
        }
        ~Winsock() { WSACleanup(); }
    } winsock;
    return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

inline Socket acceptConnection(Socket listener) {
    return accept(listener, nullptr, nullptr);
}

inline int sendSome(Socket socket, const char* bytes, std::size_t size) {
    return send(socket, bytes, static_cast<int>(size), 0);
}

inline bool readable(Socket socket, std::chrono::milliseconds wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    const auto ms = wait.count();
    timeval timeout{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}
#else
using Socket = int;
using AddressLength = socklen_t;
inline constexpr Socket noSocket = -1;

inline void closeSocket(Socket socket) {
    close(socket);
}

// Close-on-exec, so that no helper process a test starts keeps a port open.
inline Socket openStreamSocket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

inline Socket acceptConnection(Socket listener) {
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// A peer that hung up must not kill the test process with SIGPIPE.
inline int sendSome(Socket socket, const char* bytes, std::size_t size) {
    return static_cast<int>(send(socket, bytes, size, MSG_NOSIGNAL));
}

inline bool readable(Socket socket, std::chrono::milliseconds wait) {
    pollfd watched{socket, POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(wait.count())) > 0;
}
#endif

}  // namespace qc::test
