#pragma once
#include <QRect>

namespace qc {

// The window as the handlers see it may lie partly off screen. Only its
// on-screen part becomes the real window, with the contents shifted inside,
// so no window manager is ever asked to place a window off screen (most
// refuse or clamp that) and the pixels shown are exactly the window's.
struct ShownPart {
    QRect real;     // the native window's rectangle
    QPoint offset;  // where the window's own origin lies inside it
};

inline ShownPart shownPartOf(const QRect& window, const QRect& desktop) {
    const QRect part = window.intersected(desktop);
    // Wholly off screen there is nothing to show: ask for the place as it is.
    if (part.isEmpty()) return {window, {0, 0}};
    return {part, window.topLeft() - part.topLeft()};
}

// The window's rectangle again, from where the real window is.
inline QRect windowOfShownPart(const QRect& real, const QPoint& offset, const QSize& windowSize) {
    return {real.topLeft() + offset, windowSize};
}

}  // namespace qc
