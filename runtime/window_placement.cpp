#include "runtime/window_placement.h"

#include <algorithm>

namespace qc {
namespace {

// Enough for a drag's worth of moves in flight; older ones were answered.
constexpr std::size_t maxAsked = 16;


bool sameSize(const Rect& a, const Rect& b) { return a.width == b.width && a.height == b.height; }

long long rightOf(const Rect& rect) { return 0LL + rect.left + rect.width; }

bool covers(const Rect& rect, Point point) {
    return point.x >= rect.left && point.x < rightOf(rect) && point.y >= rect.top &&
           point.y < 0LL + rect.top + rect.height;
}

// The inset of one edge after the whole window's edge was put at `placed`:
// at the work area's edge short of the screen's, that edge is out of reach;
// beyond the edge of the reach, the screen's edge can be reached after all.
int insetAfter(long long placed, long long screenEdge, long long workAreaEdge, int inset, int inward) {
    if (placed == workAreaEdge && (workAreaEdge - screenEdge) * inward > 0) {
        return static_cast<int>((workAreaEdge - screenEdge) * inward);
    }
    if ((placed - screenEdge) * inward < inset) return 0;
    return inset;
}

}  // namespace

Rect intersection(const Rect& a, const Rect& b) {
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    // In long long: a window far off screen must not overflow the sums.
    const long long right = std::min(0LL + a.left + a.width, 0LL + b.left + b.width);
    const long long bottom = std::min(0LL + a.top + a.height, 0LL + b.top + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

ShownPart shownPartOf(const Rect& window, const Rect& desktop, Extent kept) {
    const Rect part = intersection(window, desktop);
    // Wholly off screen there is nothing to show: ask for the place as it is.
    if (part.width == 0) return {window, {0, 0}};
    Rect real = part;
    // Narrower than the window manager keeps, the real window grows inward
    // from the edge the window lies beyond.
    if (part.width < kept.width) {
        real.width = std::min(kept.width, desktop.width);
        if (window.left >= desktop.left) real.left = static_cast<int>(rightOf(desktop)) - real.width;
    }
    if (part.height < kept.height) {
        real.height = std::min(kept.height, desktop.height);
        if (window.top >= desktop.top) real.top = desktop.top + desktop.height - real.height;
    }
    const Point offset{window.left - real.left, window.top - real.top};
    if (real == part) return {real, offset};
    return {real, offset, Rect{part.left - real.left, part.top - real.top, part.width, part.height}};
}

bool beyondReach(Point at, const Rect& real, const Rect& reach) {
    return !covers(reach, at) && !covers(real, at);
}

Point awayFrom(const Rect& window, Point at) {
    const long long right = rightOf(window) + 1;
    const long long bottom = 0LL + window.top + window.height + 1;
    if (at.x < window.left || at.x >= right || at.y < window.top || at.y >= bottom) return at;
    const long long toLeft = at.x - window.left;
    const long long toRight = right - at.x;
    const long long toTop = at.y - window.top;
    const long long toBottom = bottom - at.y;
    const long long nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft) return {window.left - 1, at.y};
    if (nearest == toRight) return {static_cast<int>(right), at.y};
    if (nearest == toTop) return {at.x, window.top - 1};
    return {at.x, static_cast<int>(bottom)};
}

Rect ScreenReach::area(const Rect& screen) const {
    const auto found = std::find_if(insets_.begin(), insets_.end(),
                                    [&](const Insets& insets) { return insets.screen == screen; });
    if (found == insets_.end()) return screen;
    return {screen.left + found->left, screen.top + found->top,
            std::max(0, screen.width - found->left - found->right), std::max(0, screen.height - found->top)};
}

void ScreenReach::placed(const Rect& real, const Rect& screen, const Rect& workArea) {
    auto found = std::find_if(insets_.begin(), insets_.end(),
                              [&](const Insets& insets) { return insets.screen == screen; });
    Insets insets = found == insets_.end() ? Insets{.screen = screen} : *found;
    insets.left = insetAfter(real.left, screen.left, workArea.left, insets.left, 1);
    insets.top = insetAfter(real.top, screen.top, workArea.top, insets.top, 1);
    insets.right = insetAfter(rightOf(real), rightOf(screen), rightOf(workArea), insets.right, -1);
    if (found != insets_.end()) {
        *found = insets;
    } else if (insets.left != 0 || insets.top != 0 || insets.right != 0) {
        insets_.push_back(insets);
    }
}

Point ScreenReach::alongPanel(const Rect& window, const Rect& screen, const Rect& workArea) {
    const Rect reach = area(screen);
    const long long bottom = 0LL + window.top + window.height;
    Point by;
    if (window.top < reach.top && bottom > reach.top && workArea.top > reach.top) {
        by.y = workArea.top - reach.top;
        insetsOf(screen).top += by.y;
    } else if (window.left < reach.left && rightOf(window) > reach.left && workArea.left > reach.left) {
        by.x = workArea.left - reach.left;
        insetsOf(screen).left += by.x;
    } else if (rightOf(window) > rightOf(reach) && window.left < rightOf(reach) &&
               rightOf(workArea) < rightOf(reach)) {
        by.x = static_cast<int>(rightOf(workArea) - rightOf(reach));
        insetsOf(screen).right -= by.x;
    }
    return by;
}

ScreenReach::Insets& ScreenReach::insetsOf(const Rect& screen) {
    const auto found = std::find_if(insets_.begin(), insets_.end(),
                                    [&](const Insets& insets) { return insets.screen == screen; });
    if (found != insets_.end()) return *found;
    return insets_.emplace_back(Insets{.screen = screen});
}

std::optional<ShownPart> WindowPlacement::request(const Rect& logical, const Rect& desktop) {
    // Once the program moves the window, what the display reports next is an
    // answer or somebody's move, as at any other time.
    settlingAfterMap_ = false;
    const ShownPart part = shownPartOf(logical, desktop, kept_);
    // Asking again each tick for what the window manager would not do
    // changes nothing but costs a round trip; the window stays where it is.
    if (refused_ && part.real == *refused_) return std::nullopt;
    refused_.reset();
    logical_ = logical;
    return take(part);
}

ShownPart WindowPlacement::take(const ShownPart& part) {
    offset_ = part.offset;
    return part;
}

void WindowPlacement::asked(const Rect& real) {
    asked_.push_back(real);
    if (asked_.size() > maxAsked) asked_.pop_front();
}

void WindowPlacement::movedByUser() {
    settlingAfterMap_ = false;
    // What the window manager reports from now on is the user's move, not
    // an answer to what was asked before.
    asked_.clear();
}

void WindowPlacement::mapped(const Rect& real) {
    asked_.assign(1, real);
    refused_.reset();
    settlingAfterMap_ = true;
}

bool WindowPlacement::answers(const Rect& real) {
    const auto answered = std::find(asked_.begin(), asked_.end(), real);
    if (answered == asked_.end()) return false;
    asked_.erase(asked_.begin(), answered + 1);
    return true;
}

void WindowPlacement::takeReport(const Rect& real, const ReportActions& actions) {
    switch (reported(real)) {
        case Report::Answered:
            actions.stopWaiting();
            break;
        case Report::Wait:
            actions.waitForAnswer(unansweredMs);
            break;
        case Report::Follow:
            actions.follow();
            break;
    }
}

WindowPlacement::Report WindowPlacement::reported(const Rect& real) {
    if (answers(real)) return Report::Answered;
    // At once for a new window: until then the display takes it for being
    // there, and under Wine it would place the pointer's clicks by that.
    if (settlingAfterMap_) return Report::Follow;
    // Some window managers answer a move and resize in two steps: only a place
    // that stays unexplained while moves are in flight counts as theirs.
    return asked_.empty() ? Report::Follow : Report::Wait;
}

std::optional<ShownPart> WindowPlacement::follow(const Rect& real, const Rect& desktop) {
    const ShownPart intended = shownPartOf(logical_, desktop, kept_);
    // A passing place may have been put right meanwhile.
    if (answers(real) || real == intended.real) return std::nullopt;
    if (settlingAfterMap_) {
        // The window manager placed the new window by a rule of its own, or
        // the display reported a place it never had (Wine, now and then, the
        // origin): ask for the window's place once more.
        settlingAfterMap_ = false;
        asked_.clear();
        return take(intended);
    }
    // The window is where it really is, and the place it overrode is not asked for again.
    const bool refusal = !asked_.empty();
    if (refusal) refused_ = asked_.back();
    asked_.clear();
    // A strip that the window manager pushed in from its edge in answer
    // (xfwm4 keeps 29 pixels of any window on screen) tells how much of a
    // window it keeps there: the real window grows to that, shaped to the
    // strip, which stays at the edge. One put elsewhere in both directions
    // was moved by somebody.
    if (refusal && !sameSize(real, logical_) && sameSize(real, *refused_) &&
        (real.left == refused_->left) != (real.top == refused_->top)) {
        const Extent before = kept_;
        // Only less than the whole window is a part that the window manager keeps on screen.
        const auto keep = [](int& kept, long long onScreen, int whole) {
            if (onScreen < whole) kept = std::max(kept, static_cast<int>(onScreen));
        };
        if (real.left < refused_->left) keep(kept_.width, rightOf(desktop) - real.left, logical_.width);
        if (real.left > refused_->left) keep(kept_.width, rightOf(real) - desktop.left, logical_.width);
        if (real.top > refused_->top) keep(kept_.height, 0LL + real.top + real.height - desktop.top, logical_.height);
        if (kept_ != before) return take(shownPartOf(logical_, desktop, kept_));
        return std::nullopt;
    }
    // A whole window is where it is, and all of it is shown there; a window
    // manager that kept a hidden window whole would otherwise show it empty.
    if (sameSize(real, logical_)) {
        logical_ = real;
        if (offset_ == Point{}) return std::nullopt;
        return take({real, {0, 0}});
    }
    // A part of the window put elsewhere shows the window's part there.
    logical_ = {real.left + offset_.x, real.top + offset_.y, logical_.width, logical_.height};
    return take(shownPartOf(logical_, desktop, kept_));
}

}  // namespace qc
