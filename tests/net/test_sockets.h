#pragma once
// The few socket calls the loopback servers make, on Winsock or on POSIX.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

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

// A send that the peer does not take within `wait` fails, as if it had hung up.
inline void setSendTimeout(Socket socket, std::chrono::milliseconds wait) {
    const DWORD ms = static_cast<DWORD>(wait.count());
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

// After a failed send: whether the peer is gone, and not merely slow.
inline bool peerGone() {
    return WSAGetLastError() != WSAETIMEDOUT;
}

inline void setNonBlocking(Socket socket) {
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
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

// A send that the peer does not take within `wait` fails, as if it had hung up.
inline void setSendTimeout(Socket socket, std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    const timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// After a failed send: whether the peer is gone, and not merely slow.
inline bool peerGone() {
    return errno != EAGAIN && errno != EWOULDBLOCK;
}

inline void setNonBlocking(Socket socket) {
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

inline bool readable(Socket socket, std::chrono::milliseconds wait) {
    pollfd watched{socket, POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(wait.count())) > 0;
}
#endif

// A listener whose queue is full takes no more connections: the next
// attempt waits for an answer that never comes.
class UnansweredPort {
public:
    UnansweredPort() {
        // Without a port of its own the read would fail at once and prove nothing.
        listener_ = openStreamSocket();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        AddressLength length = sizeof address;
        auto* named = reinterpret_cast<sockaddr*>(&address);
        if (listener_ == noSocket || bind(listener_, named, length) != 0 ||
            getsockname(listener_, named, &length) != 0 || listen(listener_, 0) != 0) {
            throw std::runtime_error("no loopback listener");
        }
        port_ = ntohs(address.sin_port);
        for (Socket& filler : fillers_) {
            filler = openStreamSocket();
            setNonBlocking(filler);
            connect(filler, named, length);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~UnansweredPort() {
        for (Socket filler : fillers_) closeSocket(filler);
        closeSocket(listener_);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    Socket listener_ = noSocket;
    Socket fillers_[4] = {};
    int port_ = 0;
};

}  // namespace qc::test
