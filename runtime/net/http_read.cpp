#include "runtime/net/http_read.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/net/curl_easy.h"

namespace qc {
namespace {

constexpr const char* userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long maxRedirects = 5;

struct Body {
    std::string bytes;
    std::size_t cap;
};

// Taking less than offered makes libcurl stop: that is how the cap cuts.
std::size_t appendBody(char* data, std::size_t, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    const std::size_t taken = std::min(count, body.cap - body.bytes.size());
    body.bytes.append(data, taken);
    return taken;
}

}  // namespace

ByteSet httpRead(const Text& url, const HttpLimits& limits) {
    const auto address = net::normaliseWebAddress(std::string_view(url).substr(0, url.find('#')));
    if (!address) {
        return {};
    }
    const net::CurlEasy curl = net::makeCurlEasy();
    if (!curl) {
        return {};
    }
    const net::CurlHeaders headers = net::makeHeaders("Accept: */*");
    Body body{{}, limits.maxBodyBytes};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address->c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Empty, not unset: libcurl would otherwise take http_proxy and friends.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // Whatever the outcome, the bytes that arrived are the answer: none after
    // a failed connection, a prefix after a break-off or at the cap.
    curl_easy_perform(handle);
    return ByteSet{std::move(body.bytes)};
}

}  // namespace qc
