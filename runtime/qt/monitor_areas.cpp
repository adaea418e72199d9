#include "runtime/qt/monitor_areas.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdint>
#include <string>

#include "runtime/qt/x11_connection.h"
#include "runtime/window_placement.h"

namespace qc {
namespace {

Rect toRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// A CARDINAL property of the root window; empty when it is not there.
std::vector<std::uint32_t> rootCardinals(xcb_connection_t* connection, xcb_window_t root, const std::string& name) {
    return x11Cardinals(connection, root, x11Atom(connection, name), 1024);
}

// The window manager's work areas of the current desktop, one for each monitor, in no set order.
std::vector<Rect> perMonitorWorkAreas() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return {};
    const auto desktop = rootCardinals(connection, screen->root, "_NET_CURRENT_DESKTOP");
    const auto values = rootCardinals(connection, screen->root,
                                      "_GTK_WORKAREAS_D" + std::to_string(desktop.empty() ? 0 : desktop.front()));
    std::vector<Rect> areas;
    for (std::size_t at = 0; at + 4 <= values.size(); at += 4) {
        areas.push_back({static_cast<int>(values[at]), static_cast<int>(values[at + 1]),
                         static_cast<int>(values[at + 2]), static_cast<int>(values[at + 3])});
    }
    return areas;
}

// The window manager's one work area of the current desktop for the whole X
// screen, all monitors together; empty when it gives none.
Rect wholeScreenWorkArea() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return {};
    const auto desktop = rootCardinals(connection, screen->root, "_NET_CURRENT_DESKTOP");
    const auto values = rootCardinals(connection, screen->root, "_NET_WORKAREA");
    const std::size_t at = 4 * (desktop.empty() ? 0 : desktop.front());
    if (at + 4 > values.size()) return {};
    return {static_cast<int>(values[at]), static_cast<int>(values[at + 1]), static_cast<int>(values[at + 2]),
            static_cast<int>(values[at + 3])};
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           0LL + inner.left + inner.width <= 0LL + outer.left + outer.width &&
           0LL + inner.top + inner.height <= 0LL + outer.top + outer.height;
}

}  // namespace

std::vector<Rect> monitorScreens() {
    std::vector<Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(toRect(screen->geometry()));
    return screens;
}

Rect primaryMonitor() { return toRect(QGuiApplication::primaryScreen()->geometry()); }

Rect primaryWorkArea() { return workAreaOf(primaryMonitor()); }

Rect workAreaOf(const Rect& screen) {
    for (const Rect& area : perMonitorWorkAreas()) {
        if (within(area, screen)) return area;
    }
    // Qt gives a monitor among several its whole geometry; the panels along the
    // screen's outer edges are in the window manager's area for all of them.
    const Rect shared = intersection(wholeScreenWorkArea(), screen);
    if (shared.width > 0 && shared.height > 0) return shared;
    return toolkitWorkAreaOf(screen);
}

Rect toolkitWorkAreaOf(const Rect& screen) {
    for (const QScreen* each : QGuiApplication::screens()) {
        if (toRect(each->geometry()) == screen) return toRect(each->availableGeometry());
    }
    return screen;
}

}  // namespace qc
