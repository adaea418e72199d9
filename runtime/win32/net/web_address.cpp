#include "runtime/win32/net/web_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "runtime/gbk.h"
#include "runtime/url_path.h"
#include "runtime/web_address.h"

namespace qc::win32 {
namespace {

constexpr std::string_view blanks = " \t\r\n";
constexpr std::string_view subDelimiters = "!$&'()*+,;=";

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(unsigned char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(unsigned char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(unsigned char c) {
    return subDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string percentEncoded(unsigned char c, const char* digits) {
    return {'%', digits[c >> 4], digits[c & 0xF]};
}

int hexValue(char c) {
    const auto u = static_cast<unsigned char>(c);
    return isAsciiDigit(u) ? u - '0' : (std::tolower(u) - 'a' + 10);
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(static_cast<unsigned char>(text[i + 1])) && isHexDigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// "http" or "https" in any case, then "://" and something other than "/".
struct Split {
    bool secure = false;
    std::string_view authority;
    std::string_view rest;  // from the first "/", "?" or "#" after the authority
};

std::optional<Split> splitWebAddress(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string scheme = lowerCase(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (url.substr(colon + 1, 2) != "//" || url.size() <= colon + 3 || url[colon + 3] == '/') return std::nullopt;
    const std::string_view afterSlashes = url.substr(colon + 3);
    const std::size_t end = std::min(afterSlashes.find_first_of("/?#"), afterSlashes.size());
    return Split{scheme == "https", afterSlashes.substr(0, end), afterSlashes.substr(end)};
}

// Dotted decimal as inet_pton reads it: four numbers up to 255, no leading zeros.
bool isIpv4Address(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (!text.starts_with('.')) return false;
            text.remove_prefix(1);
        }
        const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        int value = 256;
        std::from_chars(text.data(), text.data() + digits, value);
        if (digits == 0 || digits > 3 || (digits > 1 && text[0] == '0') || value > 255) return false;
        text.remove_prefix(digits);
    }
    return text.empty();
}

// An IPv6 address as inet_pton reads it, which is how libcurl checks one:
// eight groups of up to four hex digits, the last two maybe dotted decimal,
// one "::" standing for at least one group of zeros.
bool isIpv6Address(std::string_view text) {
    int groups = 0;
    bool elided = text.starts_with("::");
    if (elided) text.remove_prefix(2);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(':'), text.size());
        const std::string_view group = text.substr(0, end);
        if (group.find('.') != std::string_view::npos) {
            if (end != text.size() || !isIpv4Address(group)) return false;
            groups += 2;
            break;
        }
        if (group.empty() || group.size() > 4 ||
            !std::all_of(group.begin(), group.end(), [](unsigned char c) { return isHexDigit(c); })) {
            return false;
        }
        ++groups;
        text.remove_prefix(end);
        if (text.empty()) break;
        text.remove_prefix(1);
        if (text.empty()) return false;
        if (text.starts_with(':')) {
            if (elided) return false;
            elided = true;
            text.remove_prefix(1);
        }
    }
    return elided ? groups <= 7 : groups == 8;
}

struct HostAndPort {
    std::string_view host;
    std::string_view port;  // digits, or empty when none was written
};

// `hostPort` is what follows the user information. Hosts are names of letters,
// digits, "-", ".", "_" and "~", or bracketed IPv6, as libcurl takes them; a
// port written empty is none.
std::optional<HostAndPort> splitHost(std::string_view hostPort) {
    HostAndPort parts;
    std::string_view afterHost;
    if (hostPort.starts_with('[')) {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        parts.host = hostPort.substr(0, close + 1);
        if (!isIpv6Address(hostPort.substr(1, close - 1))) return std::nullopt;
        afterHost = hostPort.substr(close + 1);
    } else {
        const std::size_t colon = std::min(hostPort.find(':'), hostPort.size());
        parts.host = hostPort.substr(0, colon);
        if (parts.host.empty() || !std::all_of(parts.host.begin(), parts.host.end(), isUnreserved)) {
            return std::nullopt;
        }
        afterHost = hostPort.substr(colon);
    }
    if (afterHost.empty()) return parts;
    if (afterHost[0] != ':') return std::nullopt;
    parts.port = afterHost.substr(1);
    if (parts.port.empty()) return parts;
    // from_chars would take a sign.
    if (!std::all_of(parts.port.begin(), parts.port.end(), isAsciiDigit)) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(parts.port.data(), parts.port.data() + parts.port.size(), value);
    if (error != std::errc{} || end != parts.port.data() + parts.port.size() || value > 65535) return std::nullopt;
    return parts;
}

}  // namespace

std::optional<WebAddress> parseWebAddress(std::string_view url) {
    url = url.substr(0, url.find('#'));
    const auto split = splitWebAddress(url);
    if (!split) return std::nullopt;
    WebAddress address;
    address.secure = split->secure;
    address.authority = split->authority;
    // libcurl ends the user information at the first "@" and takes it as it
    // stands: a blank or a byte outside printable ASCII refuses the address.
    const std::size_t at = split->authority.find('@');
    std::string_view hostPort = split->authority;
    if (at != std::string_view::npos) {
        const std::string_view userInfo = split->authority.substr(0, at);
        if (!std::all_of(userInfo.begin(), userInfo.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; })) {
            return std::nullopt;
        }
        address.userInfo = percentDecoded(userInfo);
        hostPort = split->authority.substr(at + 1);
    }
    const auto host = splitHost(hostPort);
    if (!host) return std::nullopt;
    address.host = host->host;
    address.port = address.secure ? 443 : 80;
    if (!host->port.empty()) std::from_chars(host->port.data(), host->port.data() + host->port.size(), address.port);
    if (!split->rest.starts_with('/')) address.target = "/";
    for (const unsigned char c : split->rest) {
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        if (c == ' ' || c >= 0x80) {
            address.target += percentEncoded(c, "0123456789abcdef");
        } else {
            address.target += static_cast<char>(c);
        }
    }
    const std::size_t query = std::min(address.target.find('?'), address.target.size());
    address.target.replace(0, query, withoutDotSegments(std::string_view(address.target).substr(0, query)));
    return address;
}

namespace {

std::optional<std::string> browserAddress(const Text& url) {
    const std::string_view text(url);
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    const std::string utf8 = fromGbk(text.substr(first, text.find_last_not_of(blanks) - first + 1));
    const auto split = splitWebAddress(utf8);
    if (!split) return std::nullopt;

    // user information, if any: unreserved, sub-delimiters, ":" and escapes.
    const std::size_t at = split->authority.rfind('@');
    const std::string_view userInfo = at == std::string_view::npos ? "" : split->authority.substr(0, at);
    const auto isEscape = [](std::string_view s, std::size_t i) {
        return s[i] == '%' && i + 2 < s.size() && isHexDigit(static_cast<unsigned char>(s[i + 1])) &&
               isHexDigit(static_cast<unsigned char>(s[i + 2]));
    };
    for (std::size_t i = 0; i < userInfo.size(); ++i) {
        const auto c = static_cast<unsigned char>(userInfo[i]);
        if (!isUnreserved(c) && !isSubDelimiter(c) && c != ':' && !isEscape(userInfo, i)) return std::nullopt;
    }
    const auto host = splitHost(at == std::string_view::npos ? split->authority : split->authority.substr(at + 1));
    if (!host) return std::nullopt;

    std::string address = split->secure ? "https://" : "http://";
    if (at != std::string_view::npos) address += std::string(userInfo) + "@";
    address += lowerCase(host->host);
    if (!host->port.empty()) address += ":" + std::string(host->port);

    // Path, query and fragment: the URL's own characters, escapes, and text
    // beyond ASCII, which is encoded, as is any "#" within the fragment.
    constexpr std::string_view delimiters = ":@/?[]";
    bool inFragment = false;
    const std::string_view rest = split->rest;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (c == '#') {
            address += inFragment ? "%23" : "#";
            inFragment = true;
        } else if (c >= 0x80) {
            address += percentEncoded(c, "0123456789ABCDEF");
        } else if (c == '%') {
            if (!isEscape(rest, i)) return std::nullopt;
            address += rest.substr(i, 3);
            i += 2;
        } else if (isUnreserved(c) || isSubDelimiter(c) ||
                   delimiters.find(static_cast<char>(c)) != std::string_view::npos) {
            address += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    // As the shell would resolve them.
    return withPathDotsResolved(std::move(address));
}

}  // namespace
}  // namespace qc::win32

namespace qc {

std::optional<std::string> webAddressForRead(std::string_view url) {
    const auto address = win32::parseWebAddress(url);
    if (!address) return std::nullopt;
    return std::string(address->secure ? "https://" : "http://") + address->authority + address->target;
}

std::optional<std::string> webAddressForBrowser(const Text& url) {
    auto address = win32::browserAddress(url);
    if (address && address->size() > longestBrowserAddress) return std::nullopt;
    return address;
}

}  // namespace qc
