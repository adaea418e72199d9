#include "runtime/qt/monitor_areas.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/qt/qt_values.h"
#include "runtime/qt/x11_connection.h"
#include "runtime/window_placement.h"

namespace qc {
namespace {

// The root window and its current desktop, read once for a lookup.
struct CurrentDesktop {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::uint32_t number = 0;
};

std::optional<CurrentDesktop> currentDesktop() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    // Qt's one connection lasts as long as the program: its atoms do too.
    static const xcb_atom_t property = x11Atom(connection, "_NET_CURRENT_DESKTOP");
    const auto desktop = x11Cardinals(connection, screen->root, property, 1);
    return CurrentDesktop{connection, screen->root, desktop.empty() ? 0 : desktop.front()};
}

Rect rectAt(const std::vector<std::uint32_t>& values, std::size_t at) {
    return {static_cast<int>(values[at]), static_cast<int>(values[at + 1]), static_cast<int>(values[at + 2]),
            static_cast<int>(values[at + 3])};
}

// The window manager's work areas of the desktop, one for each monitor, in no set order.
std::vector<Rect> perMonitorWorkAreas(const CurrentDesktop& desktop) {
    const xcb_atom_t property = x11Atom(desktop.connection, "_GTK_WORKAREAS_D" + std::to_string(desktop.number));
    const auto values = x11Cardinals(desktop.connection, desktop.root, property, 1024);
    std::vector<Rect> areas;
    for (std::size_t at = 0; at + 4 <= values.size(); at += 4) areas.push_back(rectAt(values, at));
    return areas;
}

// The window manager's one work area of the desktop for the whole X screen,
// all monitors together; empty when it gives none.
Rect wholeScreenWorkArea(const CurrentDesktop& desktop) {
    static const xcb_atom_t property = x11Atom(desktop.connection, "_NET_WORKAREA");
    const auto values = x11Cardinals(desktop.connection, desktop.root, property, 1024);
    const std::size_t at = 4 * std::size_t{desktop.number};
    return at + 4 <= values.size() ? rectAt(values, at) : Rect{};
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

Rect primaryWorkArea() { return workAreaOf(toRect(QGuiApplication::primaryScreen()->geometry())); }

Rect workAreaOf(const Rect& screen) {
    const auto desktop = currentDesktop();
    if (!desktop) return toolkitWorkAreaOf(screen);
    for (const Rect& area : perMonitorWorkAreas(*desktop)) {
        if (within(area, screen)) return area;
    }
    // Qt gives a monitor among several its whole geometry; the panels along the
    // screen's outer edges are in the window manager's area for all of them.
    const Rect shared = intersection(wholeScreenWorkArea(*desktop), screen);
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
