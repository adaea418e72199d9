#pragma once
// Small owners for libcurl handles, shared by the HTTP read, the online check
// and the address rules.

#include <curl/curl.h>

#include <memory>
#include <stop_token>

namespace qc::net {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlHeadersDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaders = std::unique_ptr<curl_slist, CurlHeadersDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// A string libcurl allocated.
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// A fresh easy handle; the library is initialised on first use. Null when
// libcurl cannot start or allocate one. It asks for TCP Fast Open and looks
// names up in the cache that every handle of the program shares.
CurlEasy makeCurlEasy();

// With a Fast Open cookie the kernel reports a connection at once and makes
// it with the request's first bytes: whether that handshake is still going on.
bool handshakeGoesOn(curl_socket_t socket);

// One-line header list.
CurlHeaders makeHeaders(const char* header);

// Performs the transfer on the calling thread, like curl_easy_perform, but
// gives up at once when `stop` is requested, whatever it is waiting for.
CURLcode performUnlessStopped(CURL* handle, std::stop_token stop);

}  // namespace qc::net
