/*
 * Serves canned answers on a background thread, one connection at a time, and records what each
 * client sent. The constructor binds and listens before it starts the thread, so a client may
 * connect as soon as it returns; the destructor sets the stop flag, wakes the thread and joins it
 * before closing the listener. For each connection the thread reads a request head, stores it,
 * looks up its target and sends the answer with its repeats and hold. One mutex guards the flags,
 * the requests and the hang-up times shared with the test's thread, while the answer table stays
 * unchanged after construction and is read without it.
 */
#include "loopback_server.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace qc::test {
namespace {

using namespace std::chrono_literals;

// Every wait is bounded, so a confused client cannot hang a test run.
constexpr std::chrono::milliseconds quietClient = 2000ms;
constexpr std::chrono::milliseconds holdOpenLimit = 20000ms;
// A client that takes no more bytes, yet does not hang up, is left after this.
constexpr std::chrono::milliseconds stuckClient = 5000ms;
// How soon a socket wait sees the server stop.
constexpr std::chrono::milliseconds stopPoll = 20ms;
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

// Binds `port`, or any free port when it is 0, and tells which.
Socket loopbackSocket(int& port) {
    const Socket fd = openStreamSocket();
    if (fd == noSocket) {
        throw std::runtime_error("socket() failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    AddressLength length = sizeof address;
    // getsockname() overwrites `address` with what was really bound, so port 0 comes back as the
    // port the system chose and is handed out through the reference.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closeSocket(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string requestTarget(const std::string& raw) {
    const std::size_t start = raw.find(' ');
    // With "GET /a HTTP/1.0" the spaces at 3 and 6 give "/a". If there is no space, `start + 1`
    // wraps to 0 and the check below still returns an empty target.
    const std::size_t end = raw.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return raw.substr(start + 1, end - start - 1);
}

bool sendAll(Socket fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const int sent = sendSome(fd, bytes.data(), bytes.size());
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

Answer httpAnswer(int status, std::string_view body, std::string_view extraHeaders) {
    std::string bytes = "HTTP/1.0 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Extra header lines must each bring their own CRLF, because the blank line that ends the head
    // follows at once.
    bytes += extraHeaders;
    bytes += "\r\n";
    bytes += body;
    return {bytes};
}

Answer redirectTo(std::string_view location) {
    return httpAnswer(302, "moved", "Location: " + std::string(location) + "\r\n");
}

LoopbackServer::LoopbackServer(std::map<std::string, Answer> answers, int port)
    : answers_(std::move(answers)), port_(port), listener_(loopbackSocket(port_)) {
    // A constructor that throws gets no destructor call, so the listener is closed here.
    if (listen(listener_, 16) != 0) {
        closeSocket(listener_);
        throw std::runtime_error("cannot start the loopback server");
    }
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    {
        // Setting the flag under the lock keeps a waiter from missing the wake-up between its
        // check and its sleep.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    closeSocket(listener_);
}

void LoopbackServer::release() {
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
    }
    wake_.notify_all();
}

bool LoopbackServer::interrupted(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The flags are checked before waiting, so a zero wait just reports them. wake_ also signals
    // hang-ups; the predicate lets such a wake-up pass.
    return wake_.wait_for(lock, wait, [this] { return stop_ || released_; });
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::optional<std::chrono::steady_clock::time_point> LoopbackServer::awaitHangUp(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, wait, [this] { return !hangUps_.empty(); })) return std::nullopt;
    // The time is not removed, so a later call gets the same one, the first hang-up.
    return hangUps_.front();
}

std::vector<std::string> LoopbackServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    // Runs until the destructor sets stop_.
    const auto stopping = [this] {
        const std::lock_guard lock(mutex_);
        return stop_;
    };
    while (!stopping()) {
        if (!readable(listener_, stopPoll)) {
            continue;
        }
        const Socket connection = acceptConnection(listener_);
        if (connection != noSocket) {
            handle(connection);
            closeSocket(connection);
        }
    }
}

void LoopbackServer::handle(Socket connection) {
    std::string raw;
    char buffer[4096];
    auto quiet = 0ms;
    while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < requestHeadLimit && quiet < quietClient) {
        if (!readable(connection, stopPoll)) {
            const std::lock_guard lock(mutex_);
            // A stopping server sets `quiet` to the limit to leave the loop; otherwise 100 empty
            // polls of 20 ms make up the 2000 ms.
            quiet = stop_ ? quietClient : quiet + stopPoll;
            continue;
        }
        quiet = 0ms;
        const int received = static_cast<int>(recv(connection, buffer, sizeof buffer, 0));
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
        // Recorded before any answer goes out, so a client that has its answer can already find
        // its request. A connection that sent nothing is recorded as an empty string.
        requests_.push_back(raw);
    }
    if (raw.empty() || !std::isupper(static_cast<unsigned char>(raw.front()))) {
        return;
    }
    const auto found = answers_.find(requestTarget(raw));
    const Answer answer = found != answers_.end() ? found->second : httpAnswer(404, "missing");
    // Without a timeout, a client that stops reading could block this thread in a send and, with
    // it, the destructor's join.
    setSendTimeout(connection, stuckClient);
    const auto send = [&](std::string_view bytes) {
        if (sendAll(connection, bytes)) return true;
        if (peerGone()) {
            {
                const std::lock_guard lock(mutex_);
                hangUps_.push_back(std::chrono::steady_clock::now());
            }
            wake_.notify_all();
        }
        return false;
    };
    if (!send(answer.bytes)) {
        return;
    }
    for (int piece = 0; piece < answer.repeat; ++piece) {
        // The pause comes before each piece. After release(), interrupted() is true at once, so
        // the remaining pieces are dropped and the connection closes.
        if (interrupted(answer.pause) || !send(answer.trickle)) {
            return;
        }
    }
    if (answer.holdOpen) {
        interrupted(holdOpenLimit);
    }
}

RefusingPort::RefusingPort() : socket_(loopbackSocket(port_)) {}

RefusingPort::~RefusingPort() {
    closeSocket(socket_);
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
            // Stops on a last line without CRLF; `end + 2` would wrap to 1 there.
            break;
        }
        raw.remove_prefix(end + 2);
    }
    std::sort(head.headers.begin(), head.headers.end());
    return head;
}

std::unique_ptr<LoopbackServer> environmentProxy(std::map<std::string, Answer> answers) {
    const char* port = std::getenv("QC_TEST_PROXY_PORT");
    if (port == nullptr) {
        return nullptr;
    }
    return std::make_unique<LoopbackServer>(std::move(answers), std::atoi(port));
}

}  // namespace qc::test
