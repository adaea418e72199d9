#pragma once
// The form's window on the display. It keeps the place the handlers set and
// shows only the part of it on the desktop, with the units shifted inside, see
// WindowPlacement; where a window manager or the user puts it, it follows.

#include <windows.h>

#include <utility>
#include <vector>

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
    void move(const Rect& logical);
    // After the window has been shown.
    void shown();
    // Before the window manager moves the window for the user: what it
    // reports from now on is followed.
    void movedByUser() { placement_.movedByUser(); }
    // Takes the window's place reports and its wait for an answer. Returns
    // true for a message it handled in full.
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void place(const ShownPart& part);
    void shiftUnits(Point offset);
    bool onTimer(UINT_PTR timer);
    void takeReport();
    void follow();
    Rect realRect() const;

    HWND window_;
    WindowPlacement placement_;
    std::vector<std::pair<HWND, Rect>> units_;
    Point unitsOffset_;
    Rect reported_;
    // Set while this program moves its own window: that is no report.
    bool movingItself_ = false;
};

}  // namespace qc::win32
