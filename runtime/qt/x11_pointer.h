#pragma once
#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <functional>

namespace qc {

// What the X server tells of the pointer and one window of the program.
// Xwayland answers the last point inside its windows for as long as the
// pointer is over none of them; only the window it names shows that the
// pointer has gone.
//
// Even that fails after a motion that the compositor sent without a
// relative one, as it does for an absolute pointer (a tablet, a virtual
// machine's or a remote desktop's pointer): Xwayland then takes the
// compositor's leave for nothing and goes on naming the window. A new enter
// from the compositor puts that right, one that comes of the compositor's
// own look at what lies under its resting pointer, not of a motion: it takes
// such a look when a window changes size.
class X11Pointer final : public QAbstractNativeEventFilter {
public:
    X11Pointer();
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    // The X window to watch; 0, as off X, watches none.
    void watch(quintptr window);
    // Whether the pointer is over the window or its frame, not over another
    // window or over none. Off X it is wherever its position says.
    bool overWindow() const;
    // How often the window has had the pointer back: a button pressed or
    // released on it, or the pointer come in, at the end of a grab too.
    int handedBack() const { return handedBack_; }
    // Whether a window grown under the pointer must be entered anew by the
    // compositor: under Xwayland.
    bool reentersOnGrowth() const { return onXwayland_; }
    // The window has grown all but a step: it lets the pointer through for
    // `passMs` (the compositor takes the pointer off it when it sees that
    // step), then takes it back and `finish` grows it the rest of the way,
    // and the compositor enters it anew. It counts as under the pointer
    // until then and until the pointer comes in, `enterMs` at most. The
    // cost: a click in those `passMs` goes to what lies below.
    void passThrough(std::function<void()> finish);
    // Ends a passThrough() at once, without its `finish`.
    void endPassingThrough();
    static constexpr int passMs = 150;
    static constexpr int enterMs = 600;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    quintptr window_ = 0;
    int handedBack_ = 0;
    bool onXwayland_ = false;
    enum class Reentry { None, PassingThrough, Entering } reentry_ = Reentry::None;
    QTimer reentryTimer_;
    std::function<void()> finish_;
};

}  // namespace qc
