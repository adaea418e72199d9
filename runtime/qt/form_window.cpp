#include "runtime/qt/form_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "runtime/qt/monitor_areas.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_values.h"

namespace qc {
namespace {

// The whole geometry of the monitor `window` is most on.
Rect monitorScreenOf(const Rect& window) {
    std::vector<Monitor> monitors;
    for (const Rect& screen : monitorScreens()) monitors.push_back({screen, screen});
    return monitors[monitorOf(monitors, window)].screen;
}

}  // namespace

FormWindow::FormWindow(const WindowSettings& settings, std::function<void()> close)
    : QWidget(nullptr), close_(std::move(close)), moveByAnyPoint_(settings.moveByAnyPoint),
      surface_(new QWidget(this)), placement_({0, 0, settings.width, settings.height}) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (settings.minimisable) flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximisable) flags |= Qt::WindowMaximizeButtonHint;
    if (settings.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (!settings.taskbarButton) flags |= Qt::Tool;
    setWindowFlags(flags);
    setWindowTitle(toQString(settings.title));
    setFixedSize(settings.width, settings.height);
    surface_->setGeometry(0, 0, settings.width, settings.height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(settings.background));
    setPalette(palette);
    setAutoFillBackground(true);
    unanswered_.setSingleShot(true);
    connect(&unanswered_, &QTimer::timeout, this, [this] { follow(); });
    settling_.setSingleShot(true);
    settling_.setInterval(WindowPlacement::firstPlacementMs);
    connect(&settling_, &QTimer::timeout, this, [this] { placement_.settled(); });
}

QRect FormWindow::logicalGeometry() const { return toQRect(placement_.logical()); }

QRect FormWindow::reach() const { return toQRect(reachFor(placement_.logical())); }

Rect FormWindow::reachFor(const Rect& logical) const {
    std::vector<Monitor> monitors;
    for (const Rect& screen : monitorScreens()) monitors.push_back({screen, reach_.area(screen)});
    return handlerScreen(monitors, monitorOf(monitors, logical));
}

QPoint FormWindow::pointer() const {
    // The compositor that moves the window (Xwayland's) has the pointer where it holds the window.
    if (systemMove_ && systemMove_->second == x11Pointer_.handedBack()) {
        return geometry().topLeft() + systemMove_->first;
    }
    const QPoint at = QCursor::pos();
    const Point point{at.x(), at.y()};
    // A point on the window that the display says the pointer is not over is
    // one it has left. With a button held the pointer stays the window's.
    const bool left = geometry().contains(at) && QGuiApplication::mouseButtons() == Qt::NoButton &&
                      !x11Pointer_.overWindow();
    if (!left && !beyondReach(point, toRect(geometry()), toRect(reach()))) return at;
    const Point away = awayFrom(placement_.logical(), point);
    return {away.x, away.y};
}

void FormWindow::setLogicalGeometry(const QRect& logical) {
    watchNativeWindow();
    // A strip under a panel could not be reached: it goes along the panel's edge.
    const Rect screen = monitorScreenOf(toRect(logical));
    // Qt's work area, not the window manager's: this runs at every move.
    const Point by = reach_.alongPanel(toRect(logical), screen, toolkitWorkAreaOf(screen));
    const Rect wanted = toRect(logical.translated(by.x, by.y));
    if (const auto part = placement_.request(wanted, reachFor(wanted))) place(*part);
}

void FormWindow::place(const ShownPart& shown) {
    const QRect real = toQRect(shown.real);
    // A growth in two steps (see below) goes on to its place; another place ends it.
    if (growingTo_ == real) return;
    growingTo_.reset();
    x11Pointer_.endPassingThrough();
    surface_->setGeometry(QRect(QPoint(shown.offset.x, shown.offset.y), logicalGeometry().size()));
    // Qt shapes the X window (bounding, so input too) by the mask.
    if (shown.shape) {
        setMask(QRegion(toQRect(*shown.shape)));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
    if (real == geometry()) return;
    if (isVisible()) placement_.asked(shown.real);
    if (real.size() == size()) {
        move(real.topLeft());
        return;
    }
    // Under Xwayland a window grown under the pointer grows in two steps, the
    // pointer let through between them, so that the compositor enters it anew
    // (see X11Pointer::passThrough); the first step leaves out the bottom row.
    // A drag holds the pointer: then the window is the compositor's pointer's anyway.
    if ((real.width() > width() || real.height() > height()) && isVisible() && x11Pointer_.reentersOnGrowth() &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        const QRect first = real.adjusted(0, 0, 0, -1);
        placement_.asked(toRect(first));
        resizeTo(first);
        growingTo_ = real;
        x11Pointer_.passThrough([this, real] {
            growingTo_.reset();
            placement_.asked(toRect(real));
            resizeTo(real);
        });
        return;
    }
    resizeTo(real);
}

void FormWindow::resizeTo(const QRect& real) {
    // One request for place and size: a resize on its own would be reported
    // at the old place, which looks like the window manager moving it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(real);
    setFixedSize(real.size());
}

void FormWindow::watchNativeWindow() {
    QWindow* native = windowHandle();
    if (!native || native == watched_) return;
    watched_ = native;
    native->installEventFilter(this);
    reported_ = native->geometry();
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) x11Pointer_.watch(winId());
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    // A native window's move and resize events are what the display reported.
    if (watched == windowHandle() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (event->type() == QEvent::Move) {
            reported_.moveTopLeft(static_cast<QMoveEvent*>(event)->pos());
        } else {
            reported_.setSize(static_cast<QResizeEvent*>(event)->size());
        }
        // One change comes as a resize and a move: look at both together.
        if (!reportPending_) {
            reportPending_ = true;
            QTimer::singleShot(0, this, [this] { takeReportedGeometry(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::takeReportedGeometry() {
    reportPending_ = false;
    if (!isVisible()) return;
    placement_.takeReport(toRect(reported_), {[this] { unanswered_.stop(); },
                                              [this](int ms) { unanswered_.start(ms); }, [this] { follow(); }});
}

void FormWindow::follow() {
    const Rect real = toRect(reported_);
    const Rect before = placement_.logical();
    const auto part = placement_.follow(real, reachFor(placement_.logical()));
    // The whole window where somebody else put it tells how far its monitor reaches.
    if (placement_.logical() != before && placement_.logical() == real) {
        const Rect screen = monitorScreenOf(real);
        reach_.placed(real, screen, workAreaOf(screen));
    }
    if (part) place(*part);
}

void FormWindow::showEvent(QShowEvent* event) {
    watchNativeWindow();
    // Mapping asks for the place the window has now.
    placement_.mapped(toRect(geometry()));
    settling_.start();
    QWidget::showEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Closing ends the program, through the same queued destruction.
    event->ignore();
    close_();
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
    if (!moveByAnyPoint_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    placement_.movedByUser();
    const QPoint pressedAt = event->globalPosition().toPoint();
    // The window manager moves from where the cursor is when it is asked. A cursor that moved on
    // before this press was handled would leave the grip behind, so then the window follows it here.
    if (QCursor::pos() == pressedAt && windowHandle() && windowHandle()->startSystemMove()) {
        systemMove_ = {pressedAt - geometry().topLeft(), x11Pointer_.handedBack()};
        return;
    }
    grabOffset_ = pressedAt - logicalGeometry().topLeft();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_) return QWidget::mouseMoveEvent(event);
    setLogicalGeometry(QRect(event->globalPosition().toPoint() - *grabOffset_, logicalGeometry().size()));
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (grabOffset_ && event->button() == Qt::LeftButton) {
        grabOffset_.reset();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace qc
