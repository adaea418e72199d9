#include "runtime/web_address.h"

#include <algorithm>

#include "runtime/gbk.h"
#include "runtime/net/curl_easy.h"
#include "runtime/url_path.h"

namespace qc {
namespace {

using net::CurlString;
using net::CurlUrl;

CurlString urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
    return CurlString(text);
}

bool isWebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// libcurl reads "http:/host" and "http:///host" as "http://host"; a web
// address must spell its authority out.
bool spellsOutAuthority(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon != std::string_view::npos && url.substr(colon + 1, 2) == "//" && url.size() > colon + 3 &&
           url[colon + 3] != '/';
}

// libcurl decodes escapes in a host and then no longer reads it as it would
// have read it plainly (an IP address, say), so its own form is no fixed
// point; a host has no need of escapes.
bool spellsHostPlainly(std::string_view url) {
    const std::size_t start = url.find("//");
    if (start == std::string_view::npos) return false;
    std::string_view authority = url.substr(start + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    return authority.substr(authority.rfind('@') + 1).find('%') == std::string_view::npos;
}

// The URL in libcurl's form, parsed with `flags`, when it is an http or https
// address with a host.
std::optional<std::string> parsedWebAddress(const std::string& url, unsigned int flags) {
    // libcurl would read only up to a zero byte.
    if (url.find('\0') != std::string::npos) return std::nullopt;
    const CurlUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), flags) != CURLUE_OK) {
        return std::nullopt;
    }
    // libcurl has already refused an http(s) address without a host.
    const CurlString scheme = urlPart(parsed.get(), CURLUPART_SCHEME);
    if (!scheme || !isWebScheme(scheme.get()) || !spellsOutAuthority(url) || !spellsHostPlainly(url)) {
        return std::nullopt;
    }
    const CurlString normalised = urlPart(parsed.get(), CURLUPART_URL);
    if (!normalised) return std::nullopt;
    return std::string(normalised.get());
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What a URL may hold as it stands: the unreserved and reserved characters.
bool mayStandInUrl(char c) {
    constexpr std::string_view punctuation = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           punctuation.find(c) != std::string_view::npos;
}

// UTF-8 with every non-ASCII byte percent-encoded, and every "#" after the
// first, as Qt hands them to the browser; nothing when an ASCII character may
// not stand in a URL or a "%" starts no escape.
std::optional<std::string> encodedStrictly(std::string_view utf8) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(utf8.size());
    bool inFragment = false;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (utf8[at] == '#') {
            encoded += inFragment ? "%23" : "#";
            inFragment = true;
        } else if (byte >= 0x80) {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        } else if (utf8[at] == '%') {
            if (at + 2 >= utf8.size() || !isHexDigit(utf8[at + 1]) || !isHexDigit(utf8[at + 2])) {
                return std::nullopt;
            }
            encoded += '%';
        } else if (mayStandInUrl(utf8[at])) {
            encoded += utf8[at];
        } else {
            return std::nullopt;
        }
    }
    return encoded;
}

// libcurl encodes a path and a query but takes a host as it stands, decoding
// it even: a host of other than plain ASCII names nothing we could send.
std::optional<std::string> plainOnly(std::optional<std::string> address) {
    const auto isPlain = [](char c) { return c > 0x20 && c < 0x7F; };
    if (address && !std::all_of(address->begin(), address->end(), isPlain)) return std::nullopt;
    return address;
}

// libcurl would encode a space in the query as "+"; it is "%20" there as in
// the path. The authority is left to libcurl, which refuses a space in it,
// and the fragment, which never goes out.
std::string withSpacesEncoded(std::string_view url) {
    const std::size_t authority = url.find("//");
    if (authority == std::string_view::npos) return std::string(url);
    const std::size_t target = std::min(url.find_first_of("/?#", authority + 2), url.size());
    const std::size_t fragment = std::min(url.find('#', target), url.size());
    std::string encoded(url.substr(0, target));
    for (const char c : url.substr(target, fragment - target)) {
        if (c == ' ') {
            encoded += "%20";
        } else {
            encoded += c;
        }
    }
    return encoded.append(url.substr(fragment));
}

}  // namespace

std::optional<std::string> webAddressForRead(std::string_view url) {
    // The dots by our rule, not by the release of libcurl at hand.
    auto address = plainOnly(parsedWebAddress(withSpacesEncoded(url), CURLU_URLENCODE | CURLU_PATH_AS_IS));
    if (address) *address = withPathDotsResolved(std::move(*address));
    return address;
}

std::optional<std::string> webAddressForBrowser(const Text& url) {
    // Server files often end in a line break; the blanks around an address
    // are not part of it.
    constexpr std::string_view blanks = " \t\r\n";
    const std::string_view text(url);
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    const auto trimmed = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    const auto encoded = encodedStrictly(fromGbk(trimmed));
    if (!encoded) return std::nullopt;
    auto address = plainOnly(parsedWebAddress(*encoded, CURLU_PATH_AS_IS));
    if (address) *address = withPathDotsResolved(std::move(*address));
    if (address && address->size() > longestBrowserAddress) return std::nullopt;
    return address;
}

}  // namespace qc
