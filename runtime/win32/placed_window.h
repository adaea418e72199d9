#pragma once
// The form's window on the display. It keeps the place the handlers set and
// shows only the part of it on the desktop, with the units shifted inside, see
// WindowPlacement; where a window manager or the user puts it, it follows.

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "runtime/cursor_readings.h"
#include "runtime/window_placement.h"

namespace qc::win32 {

class PlacedWindow {
public:
    PlacedWindow(HWND window, const Rect& logical);

    // A unit whose place in the window is `place`, shifted with the window.
    void addUnit(HWND unit, const Rect& place);
    // The unit's place in the window has changed to `place`.
    void unitMoved(HWND unit, const Rect& place);
    const Rect& logical() const { return placement_.logical(); }
    // The part of the desktop the window reaches, see ScreenReach.
    Rect reach() const;
    // The window's rectangle on the display.
    Rect realRect() const;
    void move(const Rect& logical);
    // After the window has been shown.
    void shown();
    // Where the pointer is, on the display: see CursorReadings.
    Point cursor();
    // Before the window manager moves the window for the user: what it
    // reports from now on is followed.
    void movedByUser() { placement_.movedByUser(); }
    // Takes the window's place reports and its wait for an answer. Returns
    // true for a message it handled in full.
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void place(const ShownPart& part);
    void shiftUnits(Point offset);
    // Only `shape` of the window shows and takes the pointer; none: all of it.
    void setShape(const std::optional<Rect>& shape);
    bool onTimer(UINT_PTR timer);
    void takeReport();
    void follow();

    HWND window_;
    WindowPlacement placement_;
    ScreenReach reach_;
    std::vector<std::pair<HWND, Rect>> units_;
    Point unitsOffset_;
    std::optional<Rect> shape_;
    Rect reported_;
    CursorReadings cursor_;
    // Set while this program moves its own window: that is no report.
    bool movingItself_ = false;
};

}  // namespace qc::win32
