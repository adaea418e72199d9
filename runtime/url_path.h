#pragma once
// The path an address asks for, decided by us and not by the HTTP library:
// libcurl's handling of dots changed between releases (8.x also takes "%2e"
// for a dot), and WinHTTP has rules of its own.

#include <string>
#include <string_view>

namespace qc {

// RFC 3986's remove_dot_segments over a path: "/a/../b/./c" asks for "/b/c".
// Only a literal "." or ".." is a dot segment; an escaped one ("%2e%2e") is a
// name like any other, sent as written.
std::string withoutDotSegments(std::string_view path);

// An address, "scheme://authority/path?query#fragment", with the dot segments
// of its path resolved by withoutDotSegments.
std::string withPathDotsResolved(std::string address);

// Where a reference (a redirect's Location) points, read against the address
// that gave it, "scheme://authority/path?query" with a path of at least "/".
// The dots are left as they are, for withoutDotSegments.
std::string resolvedReference(std::string_view base, std::string_view reference);

}  // namespace qc
