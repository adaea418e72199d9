#include "runtime/monitors.h"

#include <algorithm>

namespace qc {
namespace {

long long rightOf(const Rect& rect) { return 0LL + rect.left + rect.width; }
long long bottomOf(const Rect& rect) { return 0LL + rect.top + rect.height; }

long long overlap(long long from1, long long to1, long long from2, long long to2) {
    return std::max(0LL, std::min(to1, to2) - std::max(from1, from2));
}

long long sharedArea(const Rect& a, const Rect& b) {
    return overlap(a.left, rightOf(a), b.left, rightOf(b)) * overlap(a.top, bottomOf(a), b.top, bottomOf(b));
}

long long distanceBetween(const Rect& a, const Rect& b) {
    const long long across = std::max({0LL, b.left - rightOf(a), a.left - rightOf(b)});
    const long long down = std::max({0LL, b.top - bottomOf(a), a.top - bottomOf(b)});
    return across + down;
}

enum class Side { Left, Top, Right };

// Whether another monitor lies just past `side` of `screen`, beside some of it.
bool bordered(const std::vector<Monitor>& monitors, const Rect& screen, Side side) {
    return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& other) {
        const Rect& next = other.screen;
        if (next == screen) return false;
        switch (side) {
            case Side::Left:
                return next.left < screen.left && rightOf(next) >= screen.left &&
                       overlap(next.top, bottomOf(next), screen.top, bottomOf(screen)) > 0;
            case Side::Right:
                return next.left <= rightOf(screen) && rightOf(next) > rightOf(screen) &&
                       overlap(next.top, bottomOf(next), screen.top, bottomOf(screen)) > 0;
            case Side::Top:
                return next.top < screen.top && bottomOf(next) >= screen.top &&
                       overlap(next.left, rightOf(next), screen.left, rightOf(screen)) > 0;
        }
        return false;
    });
}

}  // namespace

std::size_t monitorOf(const std::vector<Monitor>& monitors, const Rect& window) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        const long long area = sharedArea(window, monitors[i].screen);
        const long long bestArea = sharedArea(window, monitors[best].screen);
        if (area > bestArea || (area == 0 && bestArea == 0 && distanceBetween(window, monitors[i].screen) <
                                                                  distanceBetween(window, monitors[best].screen))) {
            best = i;
        }
    }
    return best;
}

Rect handlerScreen(const std::vector<Monitor>& monitors, std::size_t at) {
    const Monitor& on = monitors[at];
    const bool inner[] = {bordered(monitors, on.screen, Side::Left), bordered(monitors, on.screen, Side::Top),
                          bordered(monitors, on.screen, Side::Right)};
    long long left = on.reach.left;
    long long top = on.reach.top;
    long long right = rightOf(on.reach);
    const long long bottom = bottomOf(on.reach);
    // Out to the far edge of all monitors: no window on this one reaches it.
    for (const Monitor& other : monitors) {
        if (inner[0]) left = std::min<long long>(left, other.screen.left);
        if (inner[1]) top = std::min<long long>(top, other.screen.top);
        if (inner[2]) right = std::max(right, rightOf(other.screen));
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(std::max(0LL, bottom - top))};
}

Rect centredOn(const Rect& screen, int width, int height) {
    return {screen.left + (screen.width - width) / 2, screen.top + (screen.height - height) / 2, width, height};
}

}  // namespace qc
