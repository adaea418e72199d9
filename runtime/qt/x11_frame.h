#pragma once
#include <QMargins>
#include <QtGlobal>
#include <optional>

namespace qc {

// The frame a window manager drew around an X window, as it last told in
// _NET_FRAME_EXTENTS. Qt reads that property again only when the window is
// configured, and mutter 44 and later (whose frames are drawn by a client of
// their own) may set it after the last configure: Qt then holds a frame of
// nothing. Nothing off X, or before the window manager has told.
std::optional<QMargins> x11FrameExtents(quintptr window);

// Whether a native event of Qt's ("xcb_generic_event_t") says that the
// frame extents of the X window changed.
bool tellsFrameExtents(const void* message, quintptr window);

}  // namespace qc
