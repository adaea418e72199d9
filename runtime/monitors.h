#pragma once
// Where the window is among several monitors, as the handlers see it. No
// toolkit types: each backend lists its monitors and measures with these.

#include <cstddef>
#include <vector>

#include "runtime/runtime.h"

namespace qc {

struct Monitor {
    Rect screen;  // the monitor's whole geometry
    Rect reach;   // the part of it the window can reach, see ScreenReach
};

// The monitor holding most of `window`, or, when it lies on none, the one
// nearest it. `monitors` is not empty.
std::size_t monitorOf(const std::vector<Monitor>& monitors, const Rect& window);

// The screen the handlers measure from while the window is on `monitors[at]`:
// that monitor's reach, each edge that another monitor borders moved out to
// the edge of the whole desktop. The window hides only along outer edges, and
// never at the edge between two monitors.
Rect handlerScreen(const std::vector<Monitor>& monitors, std::size_t at);

// Where a window of `width` × `height` opens: in the middle of `screen`.
Rect centredOn(const Rect& screen, int width, int height);

}  // namespace qc
