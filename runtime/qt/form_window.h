#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <optional>

#include "runtime/form_types.h"
#include "runtime/qt/shown_part.h"

namespace qc {

// The borderless window. A press on its bare surface moves it, through the
// window manager where there is one and by following the cursor where not.
//
// Its place is kept as the handlers set it (the logical rectangle); only the
// part of it on the desktop is shown, see shownPartOf. When the window
// manager or the user puts the real window elsewhere, the logical rectangle
// follows it, and a place the window manager refused is not asked for again.
class FormWindow final : public QWidget {
public:
    // `close`: what a close asked for by the window manager does.
    FormWindow(const WindowSettings& settings, std::function<void()> close);

    // The parent of every unit: the logical window's full size.
    QWidget* surface() { return surface_; }

    QRect logicalGeometry() const { return logical_; }
    void setLogicalGeometry(const QRect& logical);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place(const ShownPart& part);
    void watchNativeWindow();
    void takeReportedGeometry();
    void follow();

    std::function<void()> close_;
    bool moveByAnyPoint_;
    std::optional<QPoint> grabOffset_;  // set while following the cursor
    QWidget* surface_;
    QRect logical_;
    QPoint offset_;
    // Real rectangles asked for and not yet reported back, oldest first.
    std::deque<QRect> asked_;
    std::optional<QRect> refused_;
    QPointer<QWindow> watched_;
    QRect reported_;
    bool reportPending_ = false;
    QTimer unanswered_;
};

}  // namespace qc
