#include "runtime/win32/placed_window.h"

namespace qc::win32 {
namespace {

// Apart from the form's timers, which count from 1.
constexpr UINT_PTR answerTimer = 0x5150;
constexpr UINT_PTR settleTimer = 0x5151;
constexpr UINT_PTR unreportedTimer = 0x5152;

// Read anew at each call, so a changed display arrangement counts. The left or top is negative
// when a monitor lies left of or above the primary one.
Rect desktop() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The work area of the monitor `window` is most on: the primary's alone
// would make a monitor beside it look like a panel.
Rect workAreaAround(const Rect& window) {
    const RECT rect{window.left, window.top, window.left + window.width, window.top + window.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return desktop();
    const RECT& area = monitor.rcWork;
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

bool smaller(const Rect& a, const Rect& b) { return a.width < b.width || a.height < b.height; }

}  // namespace

PlacedWindow::PlacedWindow(HWND window, const Rect& logical) : window_(window), placement_(logical) {}

void PlacedWindow::addUnit(HWND unit, const Rect& place) {
    units_.emplace_back(unit, place);
    // With no offset the control is taken to stand at `place` already; otherwise it has to join
    // the shift the others have had.
    if (unitsOffset_ != Point{}) {
        SetWindowPos(unit, nullptr, place.left + unitsOffset_.x, place.top + unitsOffset_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PlacedWindow::unitMoved(HWND unit, const Rect& place) {
    for (auto& [handle, rect] : units_) {
        if (handle != unit) continue;
        // The unshifted place is stored, so the next shiftUnits() starts from it: left 40 under an
        // offset of -10 is shown at 30.
        rect = place;
        SetWindowPos(unit, nullptr, place.left + unitsOffset_.x, place.top + unitsOffset_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Rect PlacedWindow::realRect() const {
    RECT place{};
    GetWindowRect(window_, &place);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

Rect PlacedWindow::reach() const { return reach_.area(desktop()); }

void PlacedWindow::move(const Rect& logical) {
    // A strip under a panel could not be reached: it goes along the panel's edge.
    const Point by = reach_.alongPanel(logical, desktop(), workAreaAround(logical));
    const Rect wanted{logical.left + by.x, logical.top + by.y, logical.width, logical.height};
    // A report still waiting for its answer is overtaken by a new place: what
    // the display reports next answers or overrides that. Wine 10 reports the
    // first step of a move and resize that a window manager takes in two (the
    // new size at the old place), and the program's later moves not at all.
    if (wanted != placement_.logical()) KillTimer(window_, answerTimer);
    if (const auto part = placement_.request(wanted, reach())) place(*part);
}

void PlacedWindow::place(const ShownPart& part) {
    shiftUnits(part.offset);
    setShape(part.shape);
    const Rect now = realRect();
    if (part.real == now) return;
    if (IsWindowVisible(window_)) {
        placement_.asked(part.real);
        SetTimer(window_, unreportedTimer, WindowPlacement::unansweredMs, nullptr);
    }
    const UINT keepSize = part.real.width == now.width && part.real.height == now.height ? SWP_NOSIZE : 0;
    movingItself_ = true;
    SetWindowPos(window_, nullptr, part.real.left, part.real.top, part.real.width, part.real.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | keepSize);
    movingItself_ = false;
    if (smaller(part.real, now)) cursor_.windowShrank(GetTickCount());
}

void PlacedWindow::setShape(const std::optional<Rect>& shape) {
    if (shape == shape_) return;
    shape_ = shape;
    // The system owns a region once it is set; none is the whole window.
    HRGN region = shape ? CreateRectRgn(shape->left, shape->top, shape->left + shape->width, shape->top + shape->height)
                        : nullptr;
    SetWindowRgn(window_, region, TRUE);
}

void PlacedWindow::shiftUnits(Point offset) {
    if (offset == unitsOffset_) return;
    unitsOffset_ = offset;
    HDWP moves = BeginDeferWindowPos(static_cast<int>(units_.size()));
    for (const auto& [unit, rect] : units_) {
        if (moves) {
            // The returned handle replaces the old one, as it may differ; a null one must not be
            // used again.
            moves = DeferWindowPos(moves, unit, nullptr, rect.left + offset.x, rect.top + offset.y, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (moves) EndDeferWindowPos(moves);
    // The transparent labels show the surface under them.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PlacedWindow::shown() {
    placement_.mapped(realRect());
    SetTimer(window_, settleTimer, WindowPlacement::firstPlacementMs, nullptr);
    SetTimer(window_, unreportedTimer, WindowPlacement::unansweredMs, nullptr);
}

bool PlacedWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) return onTimer(wParam);
    if (message != WM_WINDOWPOSCHANGED || movingItself_) return false;
    const auto& change = *reinterpret_cast<const WINDOWPOS*>(lParam);
    if ((change.flags & SWP_NOMOVE) && (change.flags & SWP_NOSIZE)) return false;
    // Only a shown window's place counts: a minimised one is parked far off.
    if (!IsWindowVisible(window_) || IsIconic(window_)) return false;
    const Rect before = reported_;
    reported_ = realRect();
    // The window manager's answer may give the size asked for only now.
    if (smaller(reported_, before)) cursor_.windowShrank(GetTickCount());
    takeReport();
    return false;
}

Point PlacedWindow::cursor() {
    POINT at{};
    GetCursorPos(&at);
    return cursor_.read({at.x, at.y}, GetTickCount());
}

bool PlacedWindow::onTimer(UINT_PTR timer) {
    // Other timers are left to the caller, the form's own among them.
    if (timer != answerTimer && timer != settleTimer && timer != unreportedTimer) return false;
    // Before the work: following a report may start the timer anew.
    KillTimer(window_, timer);
    if (timer == settleTimer) placement_.settled();
    if (timer == unreportedTimer) placement_.grantedUnreported();
    if (timer == answerTimer) follow();
    return true;
}

void PlacedWindow::takeReport() {
    // The placement decides between stopping the wait, starting it for `ms` and following now;
    // these callbacks only carry that out.
    placement_.takeReport(reported_, {[this] { KillTimer(window_, answerTimer); },
                                      [this](int ms) { SetTimer(window_, answerTimer, static_cast<UINT>(ms), nullptr); },
                                      [this] { follow(); }});
}

void PlacedWindow::follow() {
    const Rect before = placement_.logical();
    const auto part = placement_.follow(reported_, reach());
    // The whole window where somebody else put it tells how far it reaches.
    if (placement_.logical() != before && placement_.logical() == reported_) {
        reach_.placed(reported_, desktop(), workAreaAround(reported_));
    }
    if (part) place(*part);
}

}  // namespace qc::win32
