#pragma once
// Where the pointer is, from readings that may lag behind it. Wine 10, for
// 100 ms after a shown window's rectangle changes, answers a read of the
// cursor with where the pointer last was over one of its own windows, however
// far it has moved off them since: a pointer resting on a panel beside the
// hidden window reads as on its strip each time the window hides, and brings
// it back until Wine reads the pointer anew. A reading taken that soon after
// the window shrank keeps the one before it, when the pointer was off the
// window. After the window grows the readings stand: a press on the window
// that has just come back starts a drag from where the pointer is.

#include <cstdint>

#include "runtime/runtime.h"

namespace qc {

class CursorReadings {
public:
    // Wine's 100 ms, and some for the two clocks the times come from.
    static constexpr std::uint32_t laggingMs = 150;

    // The window shrank at `now`, in milliseconds of a clock that may wrap.
    void windowShrank(std::uint32_t now);
    // The pointer read at `at` at `now`: where it is, as far as is known.
    Point read(Point at, std::uint32_t now);

private:
    std::uint32_t shrankAt_ = 0;
    bool shrank_ = false;
    Point last_;
    bool known_ = false;
};

}  // namespace qc
