// Text to number and integer over any bytes: the server writes the width.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = qc::textToNumber(text);
    FUZZ_CHECK(!std::isnan(number));
    const int integer = qc::numberToInteger(number);
    FUZZ_CHECK(integer == qc::textToInteger(text));
    // Truncated toward zero: never further from zero than the number.
    FUZZ_CHECK(std::isinf(number) || std::fabs(static_cast<double>(integer)) <= std::fabs(number));
    return 0;
}
