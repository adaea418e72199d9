#include "runtime/cursor_readings.h"

namespace qc {

void CursorReadings::windowShrank(std::uint32_t now) {
    shrankAt_ = now;
    shrank_ = true;
}

Point CursorReadings::read(Point at, std::uint32_t now) {
    // Unsigned, the difference holds across the clock's wrap.
    if (known_ && shrank_ && now - shrankAt_ <= laggingMs) return last_;
    last_ = at;
    known_ = true;
    return at;
}

}  // namespace qc
