// GBK to UTF-8 and back over any bytes: every server text is shown this way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "runtime/gbk.h"

namespace {

// Well-formed UTF-8: no stray continuation, overlong form, surrogate or
// code point above U+10FFFF.
bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size()) return false;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t next = 1; next < length; ++next) {
            const auto trail = static_cast<unsigned char>(text[at + next]);
            if ((trail >> 6) != 0x2) return false;
            point = (point << 6) | (trail & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string shown = qc::fromGbk(bytes);
    FUZZ_CHECK(isUtf8(shown));
    // What the widget shows goes back to the bytes it came from when they
    // were all GBK; otherwise each U+FFFD comes back as '?', and after one
    // round nothing changes any more.
    const qc::Text back = qc::toGbk(shown);
    if (shown.find("\uFFFD") == std::string::npos) FUZZ_CHECK(back == bytes);
    FUZZ_CHECK(qc::toGbk(qc::fromGbk(back)) == back);
    // Text typed or pasted by the user need not be valid UTF-8 at all.
    const qc::Text typed = qc::toGbk(bytes);
    FUZZ_CHECK(isUtf8(qc::fromGbk(typed)));
    return 0;
}
