#include "loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qc::test {
namespace {

// Every wait is bounded, so a confused client cannot hang a test run.
constexpr int quietClientMs = 2000;
constexpr int holdOpenLimitMs = 20000;
constexpr std::size_t requestHeadLimit = 64 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

int loopbackSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket() failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// True when `fd` became readable, false on time-out or when `stop` fired.
bool waitReadable(int fd, int stop, int timeoutMs) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    return poll(watched, 2, timeoutMs) > 0 && watched[1].revents == 0 && watched[0].revents != 0;
}

// True when `stop` or `release` fired within the time.
bool waitForEither(int stop, int release, int timeoutMs) {
    pollfd watched[2] = {{stop, POLLIN, 0}, {release, POLLIN, 0}};
    return poll(watched, 2, timeoutMs) > 0;
}

std::string requestTarget(const std::string& raw) {
    const std::size_t start = raw.find(' ');
    const std::size_t end = raw.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return raw.substr(start + 1, end - start - 1);
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}  // namespace

Answer httpAnswer(int status, std::string_view body, std::string_view extraHeaders) {
    std::string bytes = "HTTP/1.0 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    bytes += extraHeaders;
    bytes += "\r\n";
    bytes += body;
    return {bytes};
}

Answer redirectTo(std::string_view location) {
    return httpAnswer(302, "moved", "Location: " + std::string(location) + "\r\n");
}

LoopbackServer::LoopbackServer(std::map<std::string, Answer> answers)
    : answers_(std::move(answers)), listener_(loopbackSocket(port_)) {
    if (listen(listener_, 16) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0 || pipe2(releasePipe_, O_CLOEXEC) != 0) {
        close(listener_);
        throw std::runtime_error("cannot start the loopback server");
    }
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    const char stop = 1;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(listener_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    close(releasePipe_[0]);
    close(releasePipe_[1]);
}

void LoopbackServer::release() {
    const char go = 1;
    (void)!write(releasePipe_[1], &go, 1);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    // Runs until the destructor writes to the stop pipe.
    pollfd watched[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (poll(watched, 2, -1) > 0 && watched[1].revents == 0) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            handle(connection);
            close(connection);
        }
    }
}

void LoopbackServer::handle(int connection) {
    std::string raw;
    char buffer[4096];
    while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < requestHeadLimit &&
           waitReadable(connection, stopPipe_[0], quietClientMs)) {
        const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        raw.append(buffer, static_cast<std::size_t>(received));
        // Not HTTP (a TLS hello, say): keep what came and hang up.
        if (!std::isupper(static_cast<unsigned char>(raw.front()))) {
            break;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(raw);
    }
    if (raw.empty() || !std::isupper(static_cast<unsigned char>(raw.front()))) {
        return;
    }
    const auto found = answers_.find(requestTarget(raw));
    const Answer answer = found != answers_.end() ? found->second : httpAnswer(404, "missing");
    const std::string_view bytes = answer.bytes;
    const std::size_t atOnce = answer.trickleMs > 0 ? std::min(answer.trickleFrom, bytes.size()) : bytes.size();
    sendAll(connection, bytes.substr(0, atOnce));
    for (std::size_t at = atOnce; at < bytes.size(); ++at) {
        if (waitForEither(stopPipe_[0], releasePipe_[0], answer.trickleMs)) return;
        sendAll(connection, bytes.substr(at, 1));
    }
    if (answer.holdOpen) {
        waitForEither(stopPipe_[0], releasePipe_[0], holdOpenLimitMs);
    }
}

RefusingPort::RefusingPort() : socket_(loopbackSocket(port_)) {}

RefusingPort::~RefusingPort() {
    close(socket_);
}

std::string RefusingPort::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

RequestHead parseRequestHead(std::string_view raw) {
    RequestHead head;
    bool first = true;
    while (!raw.empty()) {
        const std::size_t end = raw.find("\r\n");
        const std::string_view line = raw.substr(0, end);
        if (line.empty()) {
            break;
        }
        if (first) {
            head.requestLine = line;
            first = false;
        } else {
            head.headers.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        raw.remove_prefix(end + 2);
    }
    std::sort(head.headers.begin(), head.headers.end());
    return head;
}

}  // namespace qc::test
