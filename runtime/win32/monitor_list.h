#pragma once
#include "runtime/monitors.h"
#include "runtime/win32/display_scale.h"

namespace qc::win32 {

// The screen the handlers measure from, in display pixels, while the window
// is shown at `shown`: see handlerScreen. The primary monitor is at (0, 0);
// others may lie at negative coordinates.
Rect handlerScreenAround(const Rect& shown);

// The part of the primary monitor that panels leave to windows, in form units
// at `scale`, the primary's corner at (0, 0).
Rect primaryWorkArea(const DisplayScale& scale);

}  // namespace qc::win32
