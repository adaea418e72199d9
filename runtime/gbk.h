#pragma once
// The one place that knows the system's code page.

#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc {

// UTF-8 to GBK (GB18030, a superset, so nothing is lost on the way back).
// Characters it cannot encode become '?'.
Text toGbk(std::string_view utf8);

// GBK to UTF-8; invalid bytes become U+FFFD.
std::string fromGbk(std::string_view gbk);

inline namespace literals {
// "晴窗拾句"_gbk: a text literal written in UTF-8 source.
inline Text operator""_gbk(const char* utf8, std::size_t size) {
    return toGbk(std::string_view(utf8, size));
}
}  // namespace literals

}  // namespace qc
