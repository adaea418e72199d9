#include "app/handlers/drag.h"

#include <optional>

#include "app/form/units.h"
#include "runtime/text.h"

namespace qc {
namespace {

// Pixels of a hidden window left on screen.
constexpr int strip = 3;
// The form's window width: revealing at the right does not look at the current one.
constexpr int formWidth = 360;

// Sums are taken in double, exact for any two ints, so no position can overflow.
int pixels(double value) { return numberToInteger(value); }

// Inclusive on all four sides: the column and row just past the window count.
bool cursorOver(const Rect& window, Point cursor) {
    return cursor.x >= window.left && cursor.x <= double(window.left) + window.width &&
           cursor.y >= window.top && cursor.y <= double(window.top) + window.height;
}

// Where some rule of either half could match.
bool atAnEdge(const Rect& window, int screenWidth) {
    return window.left <= 0 || double(window.left) + window.width >= screenWidth ||
           window.left == double(screenWidth) - strip || window.top <= 0;
}

// The first rule of the matching half wins; a window with left <= 0 is never
// moved vertically.
std::optional<WindowMove> autoHideMove(const Rect& window, Point cursor, int screenWidth) {
    const double left = window.left;
    const double top = window.top;
    if (!cursorOver(window, cursor)) {
        if (left <= 0) {
            return WindowMove{.left = pixels(strip - double(window.width))};
        }
        if (left + window.width >= screenWidth) {
            return WindowMove{.left = pixels(double(screenWidth) - strip)};
        }
        if (top <= 0) {
            return WindowMove{.top = pixels(strip - double(window.height))};
        }
        return std::nullopt;
    }
    if (left <= 0) {
        return WindowMove{.left = 0};
    }
    if (left == double(screenWidth) - strip) {
        return WindowMove{.left = pixels(double(screenWidth) - formWidth)};
    }
    if (top <= 0) {
        return WindowMove{.top = 0};
    }
    return std::nullopt;
}

}  // namespace

void onTitlePressed(Widget& widget, const EventArgs&) { widget.drag.dragging = 1; }

void onQuoteTextPressed(Widget& widget, const EventArgs&) {
    widget.runtime.hideCaret(unit::编辑框1);
    widget.drag.dragging = 1;
}

void onDragHandleMoved(Widget& widget, const EventArgs&) {
    Runtime& runtime = widget.runtime;
    DragState& drag = widget.drag;
    if (drag.dragging == 1) {
        const Point cursor = runtime.cursorPosition();
        const Rect window = runtime.windowRect();
        runtime.moveWindow({.left = pixels(double(window.left) + cursor.x - drag.lastCursorX),
                            .top = pixels(double(window.top) + cursor.y - drag.lastCursorY),
                            .width = window.width,
                            .height = window.height});
    }
    // Read after the move: the next step measures from where the cursor is now.
    const Point cursor = runtime.cursorPosition();
    drag.lastCursorX = cursor.x;
    drag.lastCursorY = cursor.y;
}

void onDragHandleReleased(Widget& widget, const EventArgs&) { widget.drag.dragging = 0; }

void onAutoHideTick(Widget& widget, const EventArgs&) {
    Runtime& runtime = widget.runtime;
    const Rect window = runtime.windowRect();
    const int screenWidth = runtime.screenWidth();
    // Away from the edges no rule can match wherever the cursor is, and
    // asking the display for the cursor is most of what an idle tick costs.
    if (!atAnEdge(window, screenWidth)) {
        return;
    }
    if (const auto move = autoHideMove(window, runtime.cursorPosition(), screenWidth)) {
        runtime.moveWindow(*move);
    }
}

}  // namespace qc
