#pragma once
// Where the pointer is, from readings that may lag behind it. Wine 10, for
// 100 ms after a shown window's rectangle changes, answers a read of the
// cursor with where the pointer last was over one of its own windows, however
// far it has moved off them since: a pointer resting on a panel beside the
// hidden window reads as on the window each time the window hides. A reading
// taken that soon after the window was resized keeps the one before it: the
// window resizes as it hides and comes back, and not while it follows a drag,
// when the pointer is over it and Wine's readings keep up with it.

#include <cstdint>

#include "runtime/runtime.h"

namespace qc {

class CursorReadings {
public:
    // Wine's 100 ms, and some for the two clocks the times come from.
    static constexpr std::uint32_t laggingMs = 150;

    // The window was resized at `now`, in milliseconds of a clock that may wrap.
    void windowResized(std::uint32_t now);
    // The pointer read at `at` at `now`: where it is, as far as is known.
    Point read(Point at, std::uint32_t now);

private:
    std::uint32_t resizedAt_ = 0;
    bool resized_ = false;
    Point last_;
    bool known_ = false;
};

}  // namespace qc
