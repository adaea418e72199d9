#pragma once
// The X connection Qt's xcb platform holds, and the property reads the
// Linux backend makes on it. Nothing off X.

#include <xcb/xcb.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace qc {

// Qt's connection to the X server; null off X.
xcb_connection_t* x11Connection();

// The atom of `name`, made when no client has made it yet, so that a change
// of the property can be told apart before it is first set.
xcb_atom_t x11Atom(xcb_connection_t* connection, std::string_view name);

// A CARDINAL property of `window`, at most `most` values; empty when it is not there.
std::vector<std::uint32_t> x11Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                        std::uint32_t most);

}  // namespace qc
