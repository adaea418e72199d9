#include "runtime/win32/single_line_caption.h"

namespace qc {

Text singleLineCaption(std::string_view caption) {
    Text line;
    line.reserve(caption.size());
    for (const char byte : caption) {
        // No GBK trail byte is CR or LF, so they can be dropped bytewise.
        if (byte != '\r' && byte != '\n') line += byte;
    }
    return line;
}

}  // namespace qc
