#include "runtime/window_placement.h"

#include <algorithm>

namespace qc {
namespace {

// Enough for a drag's worth of moves in flight; older ones were answered.
constexpr std::size_t maxAsked = 16;

Rect intersection(const Rect& a, const Rect& b) {
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    // In long long: a window far off screen must not overflow the sums.
    const long long right = std::min(0LL + a.left + a.width, 0LL + b.left + b.width);
    const long long bottom = std::min(0LL + a.top + a.height, 0LL + b.top + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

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

ShownPart shownPartOf(const Rect& window, const Rect& desktop) {
    const Rect part = intersection(window, desktop);
    // Wholly off screen there is nothing to show: ask for the place as it is.
    if (part.width == 0) return {window, {0, 0}};
    return {part, {window.left - part.left, window.top - part.top}};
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

Point WindowPlacement::onWindow(Point cursor) const {
    if (!displaced_ || !covers(displaced_->first, cursor)) return cursor;
    const auto& [put, asked] = *displaced_;
    return {asked.left + (cursor.x - put.left), asked.top + (cursor.y - put.top)};
}

std::optional<ShownPart> WindowPlacement::request(const Rect& logical, const Rect& desktop) {
    // Once the program moves the window, what the display reports next is an
    // answer or somebody's move, as at any other time.
    settlingAfterMap_ = false;
    const ShownPart part = shownPartOf(logical, desktop);
    // Asking again each tick for what the window manager would not do
    // changes nothing but costs a round trip; the window stays where it is.
    if (refused_ && part.real == *refused_) return std::nullopt;
    refused_.reset();
    logical_ = logical;
    return take(part);
}

ShownPart WindowPlacement::take(const ShownPart& part) {
    offset_ = part.offset;
    displaced_.reset();
    return part;
}

void WindowPlacement::asked(const Rect& real) {
    asked_.push_back(real);
    if (asked_.size() > maxAsked) asked_.pop_front();
}

void WindowPlacement::movedByUser() {
    settlingAfterMap_ = false;
    displaced_.reset();
    // What the window manager reports from now on is the user's move, not
    // an answer to what was asked before.
    asked_.clear();
}

void WindowPlacement::mapped(const Rect& real) {
    asked_.assign(1, real);
    refused_.reset();
    displaced_.reset();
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
    const ShownPart intended = shownPartOf(logical_, desktop);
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
    // A part of the window that the window manager pushed in from its edge in
    // answer (xfwm4 keeps a narrow window 26 pixels off every edge) stays the
    // window where the handlers put it, shown there: the cursor over it is over
    // that part. One put elsewhere in both directions was moved by somebody.
    if (refusal && !sameSize(real, logical_) && sameSize(real, *refused_) &&
        (real.left == refused_->left) != (real.top == refused_->top)) {
        displaced_ = {real, *refused_};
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
    return take(shownPartOf(logical_, desktop));
}

}  // namespace qc
