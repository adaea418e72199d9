#pragma once
// A small HTTP server on 127.0.0.1 for the Windows network tests, on Winsock.
// It answers each connection from a table keyed by request target and keeps
// every raw request, so tests can check exactly what went over the wire.

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qc::test {

// Bytes sent as they stand, then `repeat` times a pause and the trickle;
// then the connection closes, or with holdOpen stays silent until the server
// is destroyed.
struct Answer {
    std::string bytes;
    bool holdOpen = false;
    std::string trickle = {};
    std::chrono::milliseconds pause{0};
    int repeat = 0;
};

// A complete HTTP/1.0 response with a Content-Length and extra header lines.
Answer httpAnswer(int status, std::string_view body, std::string_view extraHeaders = {});
Answer redirectTo(std::string_view location);

class LoopbackServer {
public:
    // A target not in the table gets a 404 page with the body "missing".
    // Port 0 takes any free one.
    explicit LoopbackServer(std::map<std::string, Answer> answers = {}, int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;
    // One entry per connection, in arrival order: the bytes read up to the
    // end of the request head (or whatever came before the client went quiet).
    std::vector<std::string> requests() const;

private:
    void serve();
    void handle(SOCKET connection);
    bool stopping(std::chrono::milliseconds wait);

    std::map<std::string, Answer> answers_;
    int port_ = 0;
    SOCKET listener_ = INVALID_SOCKET;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A loopback port that refuses connections: bound, never listening, and
// held for the object's life so nobody else takes it meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(std::string_view path) const;

private:
    int port_ = 0;
    SOCKET socket_ = INVALID_SOCKET;
};

// The proxy that the environment of this test process names for every
// scheme (with_proxy_environment.sh sets it up), listening on its port;
// nothing when the process was started without one.
std::unique_ptr<LoopbackServer> environmentProxy(std::map<std::string, Answer> answers = {});

// The request line and the header lines of a raw request, without CRLFs.
struct RequestHead {
    std::string requestLine;
    std::vector<std::string> headers;  // sorted
};
RequestHead parseRequestHead(std::string_view raw);

}  // namespace qc::test
