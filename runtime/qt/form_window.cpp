#include "runtime/qt/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_values.h"

namespace qc {
namespace {

// Enough for a drag's worth of moves in flight; older ones were answered.
constexpr std::size_t maxAsked = 16;
// How long a report may stay unexplained before it counts as the window
// manager's own choice; answers take a few milliseconds.
constexpr int unansweredMs = 150;

QRect desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

}  // namespace

FormWindow::FormWindow(const WindowSettings& settings, std::function<void()> close)
    : QWidget(nullptr), close_(std::move(close)), moveByAnyPoint_(settings.moveByAnyPoint),
      surface_(new QWidget(this)), logical_(0, 0, settings.width, settings.height) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (settings.minimisable) flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximisable) flags |= Qt::WindowMaximizeButtonHint;
    if (settings.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (!settings.taskbarButton) flags |= Qt::Tool;
    setWindowFlags(flags);
    setWindowTitle(toQString(settings.title));
    setFixedSize(settings.width, settings.height);
    surface_->setGeometry(logical_);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(settings.background));
    setPalette(palette);
    setAutoFillBackground(true);
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(unansweredMs);
    connect(&unanswered_, &QTimer::timeout, this, [this] { follow(); });
}

void FormWindow::setLogicalGeometry(const QRect& logical) {
    watchNativeWindow();
    const ShownPart part = shownPartOf(logical, desktop());
    // Asking again each tick for what the window manager would not do
    // changes nothing but costs a round trip; the window stays where it is.
    if (refused_ && part.real == *refused_) return;
    refused_.reset();
    logical_ = logical;
    place(part);
}

void FormWindow::place(const ShownPart& part) {
    offset_ = part.offset;
    surface_->setGeometry(QRect(part.offset, logical_.size()));
    if (part.real == geometry()) return;
    if (isVisible()) {
        asked_.push_back(part.real);
        if (asked_.size() > maxAsked) asked_.pop_front();
    }
    if (part.real.size() == size()) {
        move(part.real.topLeft());
        return;
    }
    // One request for place and size: a resize on its own would be reported
    // at the old place, which looks like the window manager moving it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(part.real);
    setFixedSize(part.real.size());
}

void FormWindow::watchNativeWindow() {
    QWindow* native = windowHandle();
    if (!native || native == watched_) return;
    watched_ = native;
    native->installEventFilter(this);
    reported_ = native->geometry();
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
    const auto answered = std::find(asked_.begin(), asked_.end(), reported_);
    if (answered != asked_.end()) {
        asked_.erase(asked_.begin(), answered + 1);
        unanswered_.stop();
        return;
    }
    // Some window managers answer a move and resize in two steps: only a place
    // that stays unexplained while moves are in flight counts as theirs.
    if (asked_.empty()) {
        follow();
    } else {
        unanswered_.start();
    }
}

void FormWindow::follow() {
    // The window manager put it somewhere else, or the user moved it there:
    // the window is where it really is, and that place is not asked for again.
    if (!asked_.empty()) refused_ = asked_.back();
    asked_.clear();
    logical_ = windowOfShownPart(reported_, offset_, logical_.size());
    // A part of the window put elsewhere shows the window's part there. A whole
    // window, moved by the user, is left to the window manager.
    if (reported_.size() != logical_.size()) place(shownPartOf(logical_, desktop()));
}

void FormWindow::showEvent(QShowEvent* event) {
    watchNativeWindow();
    // Mapping asks for the place the window has now.
    asked_.assign(1, geometry());
    refused_.reset();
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
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    grabOffset_ = event->globalPosition().toPoint() - logical_.topLeft();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_) return QWidget::mouseMoveEvent(event);
    setLogicalGeometry(QRect(event->globalPosition().toPoint() - *grabOffset_, logical_.size()));
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (grabOffset_ && event->button() == Qt::LeftButton) {
        grabOffset_.reset();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace qc
