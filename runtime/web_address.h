#pragma once
// The two rules an address is held to. Each platform's network code stands
// behind this header.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc {

// Lenient, for what a read may fetch and for the settings: an http or https
// URL with its authority spelt out and a host. A space or a raw byte above
// 0x7F is percent-encoded rather than refused. Gives the address as it goes
// on the wire, or nothing when it is not such an address.
std::optional<std::string> webAddressForRead(std::string_view url);

// The longest address a browser is given: what browsers and the Windows shell
// take whole.
constexpr std::size_t longestBrowserAddress = 2048;

// Strict, for what may reach the browser: the blanks around the text are
// dropped, then it must be a well-formed http or https URL with a host, with
// no space or control character in it. Gives the address as the browser gets
// it: ASCII, the scheme in lower case, other characters as percent-encoded
// UTF-8, at most longestBrowserAddress characters; or nothing, when it must
// not be opened.
std::optional<std::string> webAddressForBrowser(const Text& url);

}  // namespace qc
