#include "runtime/net/http_read.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/net/curl_easy.h"
#include "runtime/web_address.h"

namespace qc {
namespace {

constexpr long maxRedirects = 5;

using Clock = std::chrono::steady_clock;

struct Body {
    std::string bytes;
    std::size_t cap;
    std::chrono::milliseconds stallTimeout;
    // When the server last sent a byte, or the connection was made; none
    // while a connection is being made, which the connect limit bounds.
    Clock::time_point lastHeard;
    // Of the head being received: whether it names where to go on.
    bool locationGiven = false;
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

// A head that ends in a redirect libcurl follows is followed by a connection
// to the next address: the silence rule waits for that one to be made.
std::size_t noteHeader(char* data, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    body.lastHeard = Clock::now();
    // Taking none of a line makes libcurl give the read up.
    body.headBytes += count;
    if (body.headBytes > responseHeadCap) return 0;
    const std::string_view line(data, count);
    if (startsWithNoCase(line, "http/")) {
        body.locationGiven = false;
    } else if (startsWithNoCase(line, "location:")) {
        body.locationGiven = line.find_first_not_of(" \t\r\n", 9) != std::string_view::npos;
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(body.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399 && body.locationGiven) body.lastHeard = {};
    }
    return count;
}

int noteConnection(void* target, char*, char*, int, int) {
    static_cast<Body*>(target)->lastHeard = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// libcurl's own low-speed check averages over several seconds, so a server
// that sent a little and then fell silent would be waited for twice as long.
int abortWhenSilent(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& body = *static_cast<const Body*>(target);
    const bool connected = body.lastHeard != Clock::time_point{};
    return connected && Clock::now() - body.lastHeard >= body.stallTimeout ? 1 : 0;
}

// One prepared GET of the widget's request form, waiting to be performed.
struct Request {
    net::CurlEasy curl;
    net::CurlHeaders headers;
    Body body;
};

std::unique_ptr<Request> prepare(const Text& url, const HttpLimits& limits) {
    const auto address = webAddressForRead(std::string_view(url).substr(0, url.find('#')));
    if (!address) {
        return nullptr;
    }
    auto request = std::make_unique<Request>(
        Request{net::makeCurlEasy(), net::makeHeaders("Accept: */*"), Body{{}, limits.maxBodyBytes, limits.stallTimeout, {}}});
    if (!request->curl) {
        return nullptr;
    }
    request->body.handle = request->curl.get();
    CURL* handle = request->curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address->c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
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
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &request->body);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, noteConnection);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &request->body);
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
    net::performUnlessStopped(request->curl.get(), std::move(stop));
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
    if (curl_multi_perform(transfer_->multi.get(), &stillRunning) != CURLM_OK || stillRunning == 0) {
        transfer_->running = false;
        transfer_->body.bytes = std::move(transfer_->request->body.bytes);
    }
    return transfer_->running;
}

const ByteSet& BackgroundRead::body() const { return transfer_->body; }

}  // namespace qc
