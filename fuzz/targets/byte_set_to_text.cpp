// A body from the server taken as text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qc::ByteSet bytes{std::string(reinterpret_cast<const char*>(data), size)};
    const qc::Text text = qc::byteSetToText(bytes);
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    FUZZ_CHECK(bytes.bytes.starts_with(text));
    FUZZ_CHECK(text.size() == bytes.bytes.size() || bytes.bytes[text.size()] == '\0');
    return 0;
}
