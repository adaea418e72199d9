#include "runtime/net/curl_easy.h"

namespace qc::net {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// curl_global_init is not thread-safe; a function-local static is.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

CurlString urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return nullptr;
    }
    return CurlString(text);
}

bool isWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// libcurl reads "http:/host" and "http:///host" as "http://host"; a web
// address must spell its authority out.
bool spellsOutAuthority(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon != std::string_view::npos && url.substr(colon + 1, 2) == "//" && url.size() > colon + 3 &&
           url[colon + 3] != '/';
}

}  // namespace

CurlEasy makeCurlEasy() {
    if (!curlReady()) {
        return nullptr;
    }
    return CurlEasy(curl_easy_init());
}

CurlHeaders makeHeaders(const char* header) {
    return CurlHeaders(curl_slist_append(nullptr, header));
}

std::optional<std::string> normaliseWebAddress(std::string_view url) {
    const CurlUrl parsed(curl_url());
    if (!parsed) {
        return std::nullopt;
    }
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        return std::nullopt;
    }
    // libcurl has already refused an http(s) address without a host.
    const CurlString scheme = urlPart(parsed.get(), CURLUPART_SCHEME);
    if (!scheme || !isWebScheme(scheme.get()) || !spellsOutAuthority(url)) {
        return std::nullopt;
    }
    const CurlString normalised = urlPart(parsed.get(), CURLUPART_URL);
    if (!normalised) {
        return std::nullopt;
    }
    return std::string(normalised.get());
}

}  // namespace qc::net
