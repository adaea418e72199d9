#include "runtime/net/http_read.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/net/curl_easy.h"
#include "runtime/url_path.h"
#include "runtime/web_address.h"

namespace qc {
namespace {

constexpr long maxRedirects = 5;

using Clock = std::chrono::steady_clock;

struct Body {
    std::string bytes;
    std::size_t cap;
    std::chrono::milliseconds stallTimeout;
    std::chrono::milliseconds connectTimeout;
    // When this hop began: its connect limit counts from here.
    Clock::time_point hopStarted;
    // The hop's socket, once made.
    curl_socket_t socket = CURL_SOCKET_BAD;
    // When the server last sent a byte, or the connection was made; none
    // while a connection is being made, which the connect limit bounds.
    Clock::time_point lastHeard;
    // Of the head being received: where it says to go on, if anywhere.
    std::optional<std::string> location;
    // Where the answer redirected to: its transfer stops with its head.
    std::optional<std::string> redirect;
    // What the heads of the read, redirects' too, have sent so far.
    std::size_t headBytes = 0;
    CURL* handle = nullptr;
};

// Taking less than offered makes libcurl stop: that is how the cap cuts.
std::size_t appendBody(char* data, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    body.lastHeard = Clock::now();
    const std::size_t taken = std::min(count, body.cap - body.bytes.size());
    body.bytes.append(data, taken);
    return taken;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    const auto same = [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; };
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), same);
}

// Any 3xx head with a Location redirects; its body is never read. Taking less
// than offered ends the transfer there, and we follow the redirect ourselves.
std::size_t noteHeader(char* data, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    body.lastHeard = Clock::now();
    // Taking none of a line makes libcurl give the read up.
    body.headBytes += count;
    if (body.headBytes > responseHeadCap) return 0;
    const std::string_view line(data, count);
    constexpr std::string_view blanks = " \t\r\n";
    if (startsWithNoCase(line, "http/")) {
        body.location.reset();
    } else if (startsWithNoCase(line, "location:") && !body.location) {
        const std::size_t first = line.find_first_not_of(blanks, 9);
        if (first != std::string_view::npos) {
            body.location = std::string(line.substr(first, line.find_last_not_of(blanks) - first + 1));
        }
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(body.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399 && body.location) {
            body.redirect = std::move(body.location);
            return 0;
        }
    }
    return count;
}

int noteConnection(void* target, char*, char*, int, int) {
    static_cast<Body*>(target)->lastHeard = Clock::now();
    return CURL_PREREQFUNC_OK;
}

int noteSocket(void* target, curl_socket_t socket, curlsocktype) {
    static_cast<Body*>(target)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// libcurl's own low-speed check averages over several seconds, so a server
// that sent a little and then fell silent would be waited for twice as long.
// A handshake that goes on after libcurl took the connection as made keeps
// the connect limit, and the silence is counted from its end.
int abortWhenSilent(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& body = *static_cast<Body*>(target);
    const bool connected = body.lastHeard != Clock::time_point{};
    if (!connected) return 0;
    const auto now = Clock::now();
    if (net::handshakeGoesOn(body.socket)) {
        body.lastHeard = now;
        return now - body.hopStarted >= body.connectTimeout ? 1 : 0;
    }
    return now - body.lastHeard >= body.stallTimeout ? 1 : 0;
}

// The address a read asks for, the fragment dropped.
std::optional<std::string> readAddress(std::string_view url) {
    return webAddressForRead(url.substr(0, url.find('#')));
}

// Where a Location points, read against the address that sent it, by our
// rule: libcurl 8 resolves the dots of a relative one, escaped ones too.
std::optional<std::string> resolvedLocation(const std::string& base, const std::string& location) {
    return readAddress(resolvedReference(base, location));
}

// One prepared GET of the widget's request form, waiting to be performed,
// and the redirects it has followed.
struct Request {
    net::CurlEasy curl;
    net::CurlHeaders headers;
    Body body;
    HttpLimits limits;
    std::string address;
    Clock::time_point started = Clock::now();
    long redirects = 0;
};

// libcurl is handed the address exactly as we decided it (it would otherwise
// resolve the dots again, by the rules of its release), with what is left of
// the time for the whole read.
void aim(Request& request) {
    CURL* handle = request.curl.get();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        request.limits.totalTimeout - (Clock::now() - request.started));
    curl_easy_setopt(handle, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(left.count(), 1)));
    request.body.lastHeard = {};
    request.body.hopStarted = Clock::now();
    request.body.socket = CURL_SOCKET_BAD;
}

// After a transfer: aims the request at where its answer redirected, when
// that is to be followed. A redirect not followed leaves the body empty.
bool aimAtRedirect(Request& request) {
    if (!request.body.redirect) return false;
    const auto next = resolvedLocation(request.address, *request.body.redirect);
    request.body.redirect.reset();
    request.body.bytes.clear();
    if (!next || request.redirects == maxRedirects || Clock::now() - request.started >= request.limits.totalTimeout) {
        return false;
    }
    ++request.redirects;
    request.address = *next;
    aim(request);
    return true;
}

std::unique_ptr<Request> prepare(const Text& url, const HttpLimits& limits) {
    auto address = readAddress(url);
    if (!address) {
        return nullptr;
    }
    auto request = std::make_unique<Request>(Request{net::makeCurlEasy(), net::makeHeaders("Accept: */*"),
                                                     Body{{}, limits.maxBodyBytes, limits.stallTimeout,
                                                          limits.connectTimeout},
                                                     limits, std::move(*address)});
    if (!request->curl) {
        return nullptr;
    }
    request->body.handle = request->curl.get();
    CURL* handle = request->curl.get();
    aim(*request);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, browserUserAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, request->headers.get());
    // Empty, not unset: libcurl would otherwise take http_proxy and friends.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A read given up is not waited for: a name lookup still going on is
    // left to end by itself.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, noteConnection);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, noteSocket);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenSilent);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    return request;
}

}  // namespace

ByteSet httpRead(const Text& url, const HttpLimits& limits, std::stop_token stop) {
    const auto request = prepare(url, limits);
    if (!request) {
        return {};
    }
    // Whatever the outcome, the bytes that arrived are the answer: none after
    // a failed connection, a prefix after a break-off or at the cap.
    do {
        net::performUnlessStopped(request->curl.get(), stop);
    } while (!stop.stop_requested() && aimAtRedirect(*request));
    return ByteSet{std::move(request->body.bytes)};
}

struct BackgroundRead::Transfer {
    std::unique_ptr<Request> request;
    net::CurlMulti multi{curl_multi_init()};
    ByteSet body;
    bool running = false;

    ~Transfer() {
        if (request && multi) curl_multi_remove_handle(multi.get(), request->curl.get());
    }
};

BackgroundRead::BackgroundRead(const Text& url, const HttpLimits& limits)
    : transfer_(std::make_unique<Transfer>()) {
    transfer_->request = prepare(url, limits);
    transfer_->running = transfer_->request && transfer_->multi &&
                         curl_multi_add_handle(transfer_->multi.get(), transfer_->request->curl.get()) == CURLM_OK;
    if (!transfer_->running) transfer_->request.reset();
}

BackgroundRead::~BackgroundRead() = default;

bool BackgroundRead::poll() {
    if (!transfer_->running) return false;
    int stillRunning = 0;
    CURLM* multi = transfer_->multi.get();
    CURL* handle = transfer_->request->curl.get();
    if (curl_multi_perform(multi, &stillRunning) != CURLM_OK) {
        transfer_->running = false;
    } else if (stillRunning == 0) {
        curl_multi_remove_handle(multi, handle);
        transfer_->running = aimAtRedirect(*transfer_->request) && curl_multi_add_handle(multi, handle) == CURLM_OK;
    }
    if (!transfer_->running) transfer_->body.bytes = std::move(transfer_->request->body.bytes);
    return transfer_->running;
}

const ByteSet& BackgroundRead::body() const { return transfer_->body; }

}  // namespace qc
