// The two address rules over any text: the server writes the link, and the
// number list makes the quotation addresses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "runtime/web_address.h"

namespace {

bool isPlainWebAddress(std::string_view address) {
    if (!address.starts_with("http://") && !address.starts_with("https://")) return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto read = qc::webAddressForRead(text)) {
        FUZZ_CHECK(isPlainWebAddress(*read));
        FUZZ_CHECK(qc::webAddressForRead(*read) == read);
    }
    if (const auto browser = qc::webAddressForBrowser(text)) {
        FUZZ_CHECK(isPlainWebAddress(*browser));
        FUZZ_CHECK(qc::webAddressForBrowser(*browser) == browser);
        // Whatever may reach the browser may also be read.
        FUZZ_CHECK(qc::webAddressForRead(*browser).has_value());
    }
    return 0;
}
