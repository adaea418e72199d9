#include "runtime/qt/x11_frame.h"

#include "runtime/qt/x11_connection.h"

namespace qc {
namespace {

xcb_atom_t frameExtentsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = x11Atom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}

}  // namespace

std::optional<QMargins> x11FrameExtents(quintptr window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || window == 0) return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const auto extents = x11Cardinals(connection, static_cast<xcb_window_t>(window), atom, 4);
    if (extents.size() != 4) return std::nullopt;  // left, right, top, bottom
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

bool tellsFrameExtents(const void* message, quintptr window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* connection = x11Connection();
    return connection && change->window == window && change->atom == frameExtentsAtom(connection);
}

}  // namespace qc
