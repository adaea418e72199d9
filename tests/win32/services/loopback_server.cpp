/*
 * Serves canned answers over real loopback sockets from one background thread. The constructor
 * binds and listens before that thread starts, so a client may connect as soon as the object
 * exists. The thread accepts a connection, reads the request head, records it, sends the matching
 * answer and closes, one client at a time. The recorded requests are shared with the test's thread
 * under a mutex, and an atomic flag, looked at between short waits, tells the thread to end.
 */
#include "loopback_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace qc::test {
namespace {

// Every wait is bounded, so a confused client cannot hang a test run.
constexpr std::chrono::milliseconds quietClient{2000};
constexpr std::chrono::milliseconds holdOpenLimit{20000};
// Longer waits are cut into slices of this length, so that stop_ is noticed between them.
constexpr std::chrono::milliseconds stopPoll{20};
// Checked before a read, so the kept text can pass it by up to one buffer.
constexpr std::size_t requestHeadLimit = 64 * 1024;

struct Winsock {
    Winsock() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
    }
    ~Winsock() { WSACleanup(); }
};

// The static is built on the first call, even with several threads calling, and lasts until the
// process exits. If its constructor throws, the next call tries again.
void startWinsock() {
    static const Winsock winsock;
}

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
SOCKET loopbackSocket(int& port) {
    startWinsock();
    const SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd == INVALID_SOCKET) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    int length = sizeof address;
    // getsockname has to follow bind: with port 0 the system picks the number during bind, and
    // this reads it back.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The caller never gets the handle when this throws, so it is closed here.
        closesocket(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// True also when the peer has closed, in which case recv then returns 0. A time-out and a select
// error both give false.
bool readable(SOCKET fd, std::chrono::milliseconds wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    const auto ms = wait.count();
    // Splits into whole seconds and microseconds: 2500 ms becomes 2 and 500000.
    timeval timeout{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

// For "GET /a HTTP/1.0" the spaces are at 3 and 6, which leaves "/a". Without a first space, start
// + 1 wraps to 0, the second search fails too, and the result is empty.
std::string requestTarget(const std::string& raw) {
    const std::size_t start = raw.find(' ');
    const std::size_t end = raw.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return {};
    return raw.substr(start + 1, end - start - 1);
}

// send may take just part of the bytes, so the rest is offered again until none is left.
bool sendAll(SOCKET fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const int sent = send(fd, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

Answer httpAnswer(int status, std::string_view body, std::string_view extraHeaders) {
    std::string bytes = "HTTP/1.0 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Each extra line must bring its own CRLF, because the blank line that ends the head follows
    // directly.
    bytes += extraHeaders;
    bytes += "\r\n";
    bytes += body;
    return {bytes};
}

Answer redirectTo(std::string_view location) {
    return httpAnswer(302, "moved", "Location: " + std::string(location) + "\r\n");
}

// port_ is declared before listener_, so it is already set when loopbackSocket reads it and writes
// the real port back.
LoopbackServer::LoopbackServer(std::map<std::string, Answer> answers, int port)
    : answers_(std::move(answers)), port_(port), listener_(loopbackSocket(port_)) {
    if (listen(listener_, 16) != 0) {
        // The destructor does not run for an object whose constructor throws.
        closesocket(listener_);
        throw std::runtime_error("cannot start the loopback server");
    }
    thread_ = std::thread([this] { serve(); });
}

// The order matters: the flag lets the thread leave its loop, the join waits for that, and only
// then is the listener it was using closed.
LoopbackServer::~LoopbackServer() {
    stop_ = true;
    thread_.join();
    closesocket(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackServer::requests() const {
    // The copy is made under the lock, so the caller can read it while the thread adds more.
    const std::lock_guard lock(mutex_);
    return requests_;
}

// Sleeps up to `wait` and tells whether the server is being stopped. A wait of 50 ms sleeps 20, 20
// and 10; a wait of 0 just reads the flag.
bool LoopbackServer::stopping(std::chrono::milliseconds wait) {
    for (auto waited = std::chrono::milliseconds(0); waited < wait && !stop_; waited += stopPoll) {
        std::this_thread::sleep_for(std::min(stopPoll, wait - waited));
    }
    return stop_;
}

void LoopbackServer::serve() {
    while (!stop_) {
        // Polling first keeps the loop from blocking in accept, where it would not see stop_.
        if (!readable(listener_, stopPoll)) continue;
        const SOCKET connection = accept(listener_, nullptr, nullptr);
        if (connection != INVALID_SOCKET) {
            handle(connection);
            closesocket(connection);
        }
    }
}

void LoopbackServer::handle(SOCKET connection) {
    std::string raw;
    char buffer[4096];
    // Adds up all silent slices and is not reset when bytes arrive, so a slow client gets 2000 ms
    // of silence in total.
    auto quiet = std::chrono::milliseconds(0);
    while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < requestHeadLimit && quiet < quietClient &&
           !stop_) {
        if (!readable(connection, stopPoll)) {
            quiet += stopPoll;
            continue;
        }
        const int received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(received));
        // Not HTTP (a TLS hello, say): keep what came and hang up.
        if (!std::isupper(static_cast<unsigned char>(raw.front()))) break;
    }
    {
        // Recorded before the answer goes out: a client that has its answer can count on finding
        // its request here. The lock ends with this block, so a long answer does not hold up
        // requests().
        const std::lock_guard lock(mutex_);
        requests_.push_back(raw);
    }
    if (raw.empty() || !std::isupper(static_cast<unsigned char>(raw.front()))) return;
    // Needs no lock, as the table does not change after construction.
    const auto found = answers_.find(requestTarget(raw));
    const Answer answer = found != answers_.end() ? found->second : httpAnswer(404, "missing");
    if (!sendAll(connection, answer.bytes)) return;
    for (int piece = 0; piece < answer.repeat; ++piece) {
        if (stopping(answer.pause) || !sendAll(connection, answer.trickle)) return;
    }
    if (answer.holdOpen) stopping(holdOpenLimit);
}

// No listen call follows the bind, which is what makes connections fail.
RefusingPort::RefusingPort() : socket_(loopbackSocket(port_)) {}

RefusingPort::~RefusingPort() {
    closesocket(socket_);
}

std::string RefusingPort::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::unique_ptr<LoopbackServer> environmentProxy(std::map<std::string, Answer> answers) {
    const char* port = std::getenv("QC_TEST_PROXY_PORT");
    if (port == nullptr) return nullptr;
    // Held by pointer because the server can be neither copied nor moved. A port already taken
    // makes the constructor throw.
    return std::make_unique<LoopbackServer>(std::move(answers), std::atoi(port));
}

RequestHead parseRequestHead(std::string_view raw) {
    RequestHead head;
    bool first = true;
    while (!raw.empty()) {
        const std::size_t end = raw.find("\r\n");
        const std::string_view line = raw.substr(0, end);
        // The blank line ends the head, so a body after it is left out.
        if (line.empty()) break;
        if (first) {
            head.requestLine = line;
            first = false;
        } else {
            head.headers.emplace_back(line);
        }
        if (end == std::string_view::npos) break;
        raw.remove_prefix(end + 2);
    }
    // Sorting makes comparisons independent of sending order: Host before Accept comes out as
    // Accept, Host.
    std::sort(head.headers.begin(), head.headers.end());
    return head;
}

}  // namespace qc::test
