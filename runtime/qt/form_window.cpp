#include "runtime/qt/form_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_values.h"

namespace qc {

FormWindow::FormWindow(const WindowSettings& settings, std::function<void()> close)
    : QWidget(nullptr), close_(std::move(close)), moveByAnyPoint_(settings.moveByAnyPoint) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (settings.minimisable) flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximisable) flags |= Qt::WindowMaximizeButtonHint;
    if (settings.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (!settings.taskbarButton) flags |= Qt::Tool;
    setWindowFlags(flags);
    setWindowTitle(toQString(settings.title));
    setFixedSize(settings.width, settings.height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(settings.background));
    setPalette(palette);
    setAutoFillBackground(true);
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
    grabOffset_ = event->globalPosition().toPoint() - pos();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_) return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - *grabOffset_);
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (grabOffset_ && event->button() == Qt::LeftButton) {
        grabOffset_.reset();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace qc
