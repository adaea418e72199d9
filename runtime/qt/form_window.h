#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

#include "runtime/form_types.h"
#include "runtime/qt/x11_pointer.h"
#include "runtime/window_placement.h"

namespace qc {

// The borderless window. A press on its bare surface moves it, through the
// window manager where there is one and by following the cursor where not.
//
// Its place is kept as the handlers set it (the logical rectangle); only the
// part of it on the desktop is shown, see WindowPlacement.
class FormWindow final : public QWidget {
public:
    // `close`: what a close asked for by the window manager does.
    FormWindow(const WindowSettings& settings, std::function<void()> close);

    // The parent of every unit: the logical window's full size.
    QWidget* surface() { return surface_; }

    QRect logicalGeometry() const;
    void setLogicalGeometry(const QRect& logical);
    // The screen the handlers measure from: the part of the window's monitor
    // it reaches (see ScreenReach), out to the desktop's edge beside another monitor.
    QRect reach() const;
    // Where the pointer is, as over the window the handlers placed: not over
    // it where the display says the pointer has left it.
    QPoint pointer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The screen the handlers measure from for the window at `logical`, see handlerScreen.
    Rect reachFor(const Rect& logical) const;
    void place(const ShownPart& part);
    void resizeTo(const QRect& real);
    void watchNativeWindow();
    void takeReportedGeometry();
    void follow();

    std::function<void()> close_;
    bool moveByAnyPoint_;
    std::optional<QPoint> grabOffset_;  // set while following the cursor
    QWidget* surface_;
    WindowPlacement placement_;
    ScreenReach reach_;
    X11Pointer x11Pointer_;
    // While the window manager moves the window: where the pointer holds it,
    // and how often the window had had the pointer back by then.
    std::optional<std::pair<QPoint, int>> systemMove_;
    // The place of a growth in two steps, until its second step.
    std::optional<QRect> growingTo_;
    QPointer<QWindow> watched_;
    QRect reported_;
    bool reportPending_ = false;
    QTimer unanswered_;
    QTimer settling_;
};

}  // namespace qc
