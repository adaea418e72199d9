/*
 * Decides in two stages whether the machine can reach the network. The local stage walks the
 * system's interface list and costs no traffic; only if it finds a candidate does a blocking
 * libcurl GET follow. The body is thrown away, since the verdict rests on the status code alone.
 */
#include "runtime/net/online_check.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

#include "runtime/net/curl_easy.h"
#include "runtime/network_limits.h"

namespace qc {
namespace {

struct InterfaceListDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

bool isUsableInterface(const ifaddrs& entry) {
    constexpr unsigned wanted = IFF_UP | IFF_RUNNING;
    // The null test comes first because an entry may carry no address, and the family is read
    // through that pointer below. Comparing with the whole mask demands both flags: up but not
    // running fails.
    if (entry.ifa_addr == nullptr || (entry.ifa_flags & wanted) != wanted || (entry.ifa_flags & IFF_LOOPBACK) != 0) {
        return false;
    }
    const int family = entry.ifa_addr->sa_family;
    return family == AF_INET || family == AF_INET6;
}

// libcurl takes any return other than the full byte count as a write error; its size argument is
// always 1, so count is that total.
std::size_t discardBody(char*, std::size_t, std::size_t count, void*) {
    return count;
}

}  // namespace

bool hasNetworkInterface() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return false;
    }
    const std::unique_ptr<ifaddrs, InterfaceListDeleter> list(first);
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        if (isUsableInterface(*entry)) {
            return true;
        }
    }
    return false;
}

bool probeAnswers(const std::string& probeUrl, std::stop_token stop) {
    const net::CurlEasy curl = net::makeCurlEasy();
    if (!curl) {
        return false;
    }
    // libcurl keeps only a pointer to this list, so it must outlive the transfer.
    const net::CurlHeaders headers = net::makeHeaders("Cache-Control: no-cache");
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, probeUrl.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, probeUserAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A probe given up is not waited for: a name lookup still going on is
    // left to end by itself.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(probeTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discardBody);
    // Both conditions are needed: a stop requested just after the transfer finished does not
    // discard its answer.
    if (net::performUnlessStopped(handle, stop) == CURLE_ABORTED_BY_CALLBACK && stop.stop_requested()) {
        return false;
    }
    // A status line is an answer even if the transfer failed afterwards.
    long status = 0;
    // Stays 0 when no response came, as with a refused connection; a 404 counts as online.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status > 0;
}

bool isOnline(const std::string& probeUrl, std::stop_token stop) {
    return hasNetworkInterface() && probeAnswers(probeUrl, std::move(stop));
}

}  // namespace qc
