#pragma once
// The address rules of runtime/web_address.h on Windows, where no library
// of the system parses them the same way: plain parsers, tested as such.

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

// Lenient, the rule of webAddressForRead (runtime/web_address.h), taken
// apart for WinHTTP: an http or https URL (any case) with its authority spelt
// out and a plain host. A space or a byte above 0x7F in the path or query is
// percent-encoded as it stands; a control character refuses the address. The
// fragment is dropped, and the dot segments of the path are resolved.
// Nothing when it is not such an address.
std::optional<WebAddress> parseWebAddress(std::string_view url);

// An ASCII address for the system's wide-character interfaces.
inline std::wstring widenAscii(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

}  // namespace qc::win32
