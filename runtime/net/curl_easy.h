#pragma once
// Small owners for libcurl handles, shared by the HTTP read and the online check.

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qc::net {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlHeadersDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaders = std::unique_ptr<curl_slist, CurlHeadersDeleter>;

// A fresh easy handle; the library is initialised on first use. Null when
// libcurl cannot start or allocate one.
CurlEasy makeCurlEasy();

// One-line header list.
CurlHeaders makeHeaders(const char* header);

// The address in libcurl's normalised form (spaces and bytes above 0x7F
// percent-encoded), or nothing when it is not an http or https URL with a host.
std::optional<std::string> normaliseWebAddress(std::string_view url);

}  // namespace qc::net
