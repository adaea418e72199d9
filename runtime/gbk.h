#pragma once
// The one place that knows the system's code page.

#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc {

// GBK is code page 936 on both programs: 0x80 is the euro sign; GB18030's
// four-byte forms and the user-defined pairs are no characters.

// UTF-8 to GBK. Each character GBK cannot hold, and each byte that is no
// UTF-8, becomes one '?'. A text decoded from valid GBK comes back byte for
// byte; a U+FFFD, as invalid bytes are shown, comes back as '?'.
Text toGbk(std::string_view utf8);

// GBK to UTF-8; each invalid byte becomes one U+FFFD, and decoding goes on
// with the next byte (a lead byte's bad trail byte is read again).
std::string fromGbk(std::string_view gbk);

inline namespace literals {
// "晴窗拾句"_gbk: a text literal written in UTF-8 source.
inline Text operator""_gbk(const char* utf8, std::size_t size) {
    return toGbk(std::string_view(utf8, size));
}
}  // namespace literals

}  // namespace qc
