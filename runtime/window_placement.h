#pragma once
// Where the window is, as the handlers see it, and where its real window is.
// No toolkit types: each backend applies the places this chooses.

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/runtime.h"

namespace qc {

// The window as the handlers see it may lie partly off screen. Only its
// on-screen part becomes the real window, with the contents shifted inside,
// so no window manager is ever asked to place a window off screen (most
// refuse or clamp that) and the pixels shown are exactly the window's.
//
// Some window managers keep more of a window on screen than its strip
// (xfwm4 29 pixels at every edge): there the real window is that wide, and
// its shape is the strip alone, so the strip lies at the very edge and the
// rest neither shows nor takes the pointer.
struct ShownPart {
    Rect real;     // the native window's rectangle
    Point offset;  // where the window's own origin lies inside it
    // The window's part within the real window when that is larger; none: all of it.
    std::optional<Rect> shape;
    friend bool operator==(const ShownPart&, const ShownPart&) = default;
};

// How much of a window the window manager keeps on screen at least.
struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// The part `a` and `b` share; empty where they share none.
Rect intersection(const Rect& a, const Rect& b);

ShownPart shownPartOf(const Rect& window, const Rect& desktop, Extent kept = {});

// Whether the pointer at `at` is beyond the area the window reaches and off
// its real window at `real`: on a panel, not on the part of a hidden window
// that lies under the panel.
bool beyondReach(Point at, const Rect& real, const Rect& reach);
// Where the handlers are to see a pointer that is not over the window at
// `window` though it may lie within it: the point just beyond the window's
// nearest edge, as they count the column and row past the window as over it.
Point awayFrom(const Rect& window, Point at);

// The part of the screen the window can reach. Where the window manager
// keeps windows off a screen edge (GNOME's top bar), the edge of the area it
// allows is the edge: the handlers measure from it and the window hides along
// it. That is taken from where the window manager or the user put the whole
// window: exactly at an edge of the work area short of the screen's edge.
class ScreenReach {
public:
    // The area within `screen`, one monitor's whole geometry.
    Rect area(const Rect& screen) const;
    // The whole window was put at `real` on `screen` by somebody else than the program.
    void placed(const Rect& real, const Rect& screen, const Rect& workArea);
    // A window asked for at `window`, hanging over an edge of the area where
    // a panel keeps the work area short of it, would leave its strip under the
    // panel: the panel's edge is the edge from now on. Returns how far the
    // window moves with it; none where no panel is.
    Point alongPanel(const Rect& window, const Rect& screen, const Rect& workArea);

private:
    // Insets from a screen's edges; the bottom is no edge the window hides at.
    struct Insets {
        Rect screen;
        int left = 0;
        int top = 0;
        int right = 0;
    };
    Insets& insetsOf(const Rect& screen);
    // One for each monitor where an edge was found out of reach.
    std::vector<Insets> insets_;
};

// Keeps the logical rectangle and reconciles it with what the display
// reports. A report that answers a request changes nothing. One that stays
// unexplained is where the window manager or the user put the window: the
// logical rectangle follows it, and the request it overrode is not made again
// until another place has been asked for.
class WindowPlacement {
public:
    enum class Report { Answered, Wait, Follow };

    explicit WindowPlacement(const Rect& logical) : logical_(logical) {}

    const Rect& logical() const { return logical_; }
    Point offset() const { return offset_; }

    // The part to show for `logical`, or none when that is the place refused last.
    std::optional<ShownPart> request(const Rect& logical, const Rect& desktop);
    // The backend asked the display for `real` while the window was shown.
    void asked(const Rect& real);
    // What was asked stayed unreported `unansweredMs`: it was granted without
    // a report, as Windows grants the program's own moves, and explains no
    // later report.
    void grantedUnreported() { asked_.clear(); }
    // Mapping asks for the place the window has now. Until settled() or the
    // next request, a report of another place asks for this one once more: a
    // window manager may place a new window by a rule of its own, and Wine now
    // and then reports a place the window never had (the origin).
    void mapped(const Rect& real);
    // The backend calls it `firstPlacementMs` after mapping.
    void settled() { settlingAfterMap_ = false; }
    // Before the window manager moves the window for the user. Requests the
    // display applied at once, as Windows does, may never have been
    // reported back; they are over too.
    void movedByUser();
    static constexpr int firstPlacementMs = 1000;
    // What to do about the display's report of the real window at `real`:
    // nothing, wait `unansweredMs` for an answer then follow, or follow now.
    // Follow now may also mean asking for the new window's place again.
    Report reported(const Rect& real);
    // What a backend does about a report, each by its own means: stop or start
    // its timer for an answer (which then follows), or follow now.
    struct ReportActions {
        std::function<void()> stopWaiting;
        std::function<void(int ms)> waitForAnswer;
        std::function<void()> follow;
    };
    // reported(real), carried out by `actions`.
    void takeReport(const Rect& real, const ReportActions& actions);
    // How long a report may stay unexplained before it counts as the window
    // manager's own choice; answers take a few milliseconds.
    static constexpr int unansweredMs = 150;
    // The real window is at `real`, after the wait or at once. Returns the
    // part to show when the window now lies partly off screen but the real
    // window is its whole size, or the other way round, and a new window's
    // place once more when the window manager put it elsewhere.
    std::optional<ShownPart> follow(const Rect& real, const Rect& desktop);

private:
    ShownPart take(const ShownPart& part);
    bool answers(const Rect& real);

    Rect logical_;
    Point offset_;
    // Learnt from a strip the window manager pushed in from an edge.
    Extent kept_;
    // Real rectangles asked for and not yet reported back, oldest first.
    std::deque<Rect> asked_;
    std::optional<Rect> refused_;
    // From mapped() until settled() or the next request.
    bool settlingAfterMap_ = false;
};

}  // namespace qc
