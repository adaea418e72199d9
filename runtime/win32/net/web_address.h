#pragma once
// The two readings of an address: what a read may fetch, and what may reach
// the browser. Both give the address as ASCII, with spaces and bytes above
// 0x7F percent-encoded (GBK text is taken to UTF-8 first).

#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc::win32 {

// Lenient, for a read and for the settings: an http or https URL with its
// authority spelt out and a host; a space or a raw GBK byte is encoded rather
// than refused. Nothing when it is not such an address.
std::optional<std::string> normaliseWebAddress(std::string_view url);

// Strict, for the browser: blanks around the text are dropped, then it must be
// a well-formed http or https URL with a host, with no space or control
// character in it. The scheme comes back in lower case.
std::optional<std::string> browserAddress(const Text& url);

}  // namespace qc::win32
