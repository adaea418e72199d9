#pragma once
// A small HTTP server on 127.0.0.1 for the network tests. It answers each
// connection from a table keyed by request target and keeps every raw
// request, so tests can check exactly what went over the wire.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qc::test {

// Bytes sent back as they are; then the connection closes, or with
// holdOpen stays silent until release() or the server's end.
struct Answer {
    std::string bytes;
    bool holdOpen = false;
    // When set, the bytes from trickleFrom on go one at a time, with this
    // pause before each.
    int trickleMs = 0;
    std::size_t trickleFrom = 0;
};

// A complete HTTP/1.0 response with a Content-Length and extra header lines.
Answer httpAnswer(int status, std::string_view body, std::string_view extraHeaders = {});
Answer redirectTo(std::string_view location);

class LoopbackServer {
public:
    // A target not in the table gets a 404 page with the body "missing".
    explicit LoopbackServer(std::map<std::string, Answer> answers = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;
    // One entry per connection, in arrival order: the bytes read up to the
    // end of the request head (or whatever came before the client went quiet).
    std::vector<std::string> requests() const;
    // Closes the connection held open now and every one after it.
    void release();

private:
    void serve();
    void handle(int connection);

    std::map<std::string, Answer> answers_;
    int port_ = 0;  // before listener_: the socket's creation fills it in
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int releasePipe_[2] = {-1, -1};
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

    int port() const { return port_; }
    std::string url(std::string_view path) const;

private:
    int port_ = 0;  // before socket_: the socket's creation fills it in
    int socket_ = -1;
};

// The request line and the header lines of a raw request, without CRLFs.
struct RequestHead {
    std::string requestLine;
    std::vector<std::string> headers;  // sorted
};
RequestHead parseRequestHead(std::string_view raw);

}  // namespace qc::test
