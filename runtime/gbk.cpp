// GBK on Linux: glibc's CP936, the Windows code page 936 as Windows has it
// (0x80 is the euro sign), so that both programs read the same bytes alike.
// Not GB18030: Wine 8 has no code page 54936, the Windows converter for its
// four-byte forms.

#include "runtime/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "runtime/utf8_character.h"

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

    // Converts `input`; at a sequence that cannot be converted,
    // `rejectedLength` of what is left is skipped and `onInvalid` appended.
    std::string convert(std::string_view input, std::string_view onInvalid,
                        std::size_t (*rejectedLength)(std::string_view rest)) {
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
            const std::size_t skipped = rejectedLength(std::string_view(in, inLeft));
            in += skipped;
            inLeft -= skipped;
        }
        return output;
    }

private:
    iconv_t handle_;
};

// A rejected GBK sequence is one bad byte: decoding goes on after it.
std::size_t oneByte(std::string_view) { return 1; }

// A character GBK cannot hold is one '?', and so is each byte that is no
// UTF-8 character.
std::size_t oneCharacter(std::string_view rest) { return std::max<std::size_t>(utf8CharacterLength(rest), 1); }

}  // namespace

Text toGbk(std::string_view utf8) {
    thread_local Converter converter("CP936", "UTF-8");
    return converter.convert(utf8, "?", oneCharacter);
}

std::string fromGbk(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    return converter.convert(gbk, replacementCharacter, oneByte);
}

}  // namespace qc
