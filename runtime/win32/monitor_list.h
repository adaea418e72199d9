#pragma once
#include "runtime/monitors.h"

namespace qc::win32 {

// The screen the handlers measure from, in display pixels, while the window
// is shown at `shown`: see handlerScreen. The primary monitor is at (0, 0);
// others may lie at negative coordinates.
Rect handlerScreenAround(const Rect& shown);

}  // namespace qc::win32
