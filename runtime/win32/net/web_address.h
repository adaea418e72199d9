#pragma once
// The two readings of an address: what a read may fetch, and what may reach
// the browser. No system calls: both are plain parsers, tested as such.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc::win32 {

// An address a read may fetch, taken apart.
struct WebAddress {
    bool secure = false;   // https
    std::string host;      // as written; an IPv6 literal keeps its brackets
    int port = 0;          // 80 or 443 when the address names none
    std::string authority; // as written: user information, host and port
    std::string userInfo;  // "user:password", percent-escapes decoded; empty when absent
    std::string target;    // path and query, percent-encoded, at least "/"
};

// Lenient, for a read and for the settings: an http or https URL (any case)
// with its authority spelt out and a host. A space or a byte above 0x7F in the
// path or query is percent-encoded as it stands; a control character refuses
// the address. The fragment is dropped. Nothing when it is not such an address.
std::optional<WebAddress> parseWebAddress(std::string_view url);

// The parsed address written out again: scheme in lower case, then the
// authority and the encoded target.
std::optional<std::string> normaliseWebAddress(std::string_view url);

// Strict, for the browser: blanks around the text are dropped, then it must be
// a well-formed http or https URL with a host, with nothing outside the URL
// character set but non-ASCII text. That text is taken from GBK to UTF-8 and
// percent-encoded. The scheme and host come back in lower case.
std::optional<std::string> browserAddress(const Text& url);

// An ASCII address for the system's wide-character interfaces.
inline std::wstring widenAscii(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

}  // namespace qc::win32
