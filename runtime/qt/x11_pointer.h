#pragma once
#include <QAbstractNativeEventFilter>

namespace qc {

// What the X server tells of the pointer and one window of the program.
// Xwayland answers the last point inside its windows for as long as the
// pointer is over none of them; only the window it names shows that the
// pointer has gone.
class X11Pointer final : public QAbstractNativeEventFilter {
public:
    X11Pointer();
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    // The X window to watch; 0, as off X, watches none.
    void watch(quintptr window) { window_ = window; }
    // Whether the pointer is over the window or its frame, not over another
    // window or over none. Off X it is wherever its position says.
    bool overWindow() const;
    // How often the window has had the pointer back: a button pressed or
    // released on it, or the pointer come in, at the end of a grab too.
    int handedBack() const { return handedBack_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    quintptr window_ = 0;
    int handedBack_ = 0;
};

}  // namespace qc
