#pragma once
#include <xcb/xcb.h>

namespace qc {

// A window's input region, by the SHAPE extension's own requests laid out
// here (xcb/shape.h is not among Qt's build dependencies).
// None: the pointer passes through the window to whatever lies below.
void clearInputRegion(xcb_connection_t* connection, xcb_window_t window);
// The window's own rectangle again, whatever its size by then.
void restoreInputRegion(xcb_connection_t* connection, xcb_window_t window);

}  // namespace qc
