#include "runtime/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qc {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input`; a byte sequence the source encoding rejects is
    // skipped one byte at a time and `onInvalid` is appended in its place.
    std::string convert(std::string_view input, std::string_view onInvalid) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string output;
        output.reserve(input.size() * 2);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ, or EINVAL for a sequence cut off at the end.
            output.append(onInvalid);
            ++in;
            --inLeft;
        }
        return output;
    }

private:
    iconv_t handle_;
};

}  // namespace

Text toGbk(std::string_view utf8) {
    thread_local Converter converter("GB18030", "UTF-8");
    return converter.convert(utf8, "?");
}

std::string fromGbk(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.convert(gbk, replacementCharacter);
}

}  // namespace qc
