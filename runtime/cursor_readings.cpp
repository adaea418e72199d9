#include "runtime/cursor_readings.h"

namespace qc {

void CursorReadings::windowResized(std::uint32_t now) {
    resizedAt_ = now;
    resized_ = true;
}

Point CursorReadings::read(Point at, std::uint32_t now) {
    // Unsigned, the difference holds across the clock's wrap.
    if (known_ && resized_ && now - resizedAt_ <= laggingMs) return last_;
    last_ = at;
    known_ = true;
    return at;
}

}  // namespace qc
