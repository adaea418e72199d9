#pragma once
// A small HTTP server on 127.0.0.1 for the network tests. It answers each
// connection from a table keyed by request target and keeps every raw
// request, so tests can check exactly what went over the wire.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_sockets.h"

namespace qc::test {

// Bytes sent as they stand, then `repeat` times a pause and the trickle;
// then the connection closes, or with holdOpen stays silent until release()
// or the server's end.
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
    // Ends the pause or hold of the connection served now and of every one after it.
    void release();
    // When a client next hangs up, or has hung up, while its answer is still
    // being sent; nothing when none does within `wait`.
    std::optional<std::chrono::steady_clock::time_point> awaitHangUp(std::chrono::milliseconds wait);

private:
    void serve();
    void handle(Socket connection);
    // True when the server stops or is released within the time.
    bool interrupted(std::chrono::milliseconds wait);

    std::map<std::string, Answer> answers_;
    int port_ = 0;  // before listener_: the socket's creation fills it in
    Socket listener_ = noSocket;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool released_ = false;
    std::vector<std::string> requests_;
    std::vector<std::chrono::steady_clock::time_point> hangUps_;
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

    int port() const { return port_; }
    std::string url(std::string_view path) const;

private:
    int port_ = 0;  // before socket_: the socket's creation fills it in
    Socket socket_ = noSocket;
};

// The request line and the header lines of a raw request, without CRLFs.
struct RequestHead {
    std::string requestLine;
    std::vector<std::string> headers;  // sorted
};
RequestHead parseRequestHead(std::string_view raw);

// The proxy that the environment of this test process names for every
// scheme (with_proxy_environment.sh sets it up), listening on its port;
// nothing when the process was started without one.
std::unique_ptr<LoopbackServer> environmentProxy(std::map<std::string, Answer> answers = {});

}  // namespace qc::test
