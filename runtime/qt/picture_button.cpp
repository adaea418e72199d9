#include "runtime/qt/picture_button.h"

#include <QGuiApplication>
#include <QPainter>
#include <stdexcept>

#include "runtime/qt/qt_values.h"

namespace qc {

PictureButton::PictureButton(QWidget* parent, const PictureButtonSettings& settings)
    : QAbstractButton(parent),
      normal_(toQPixmap(settings.normalPicture)),
      hover_(toQPixmap(settings.hoverPicture)),
      pressed_(toQPixmap(settings.pressedPicture)),
      disabled_(toQPixmap(settings.disabledPicture)) {
    if (normal_.isNull()) throw std::runtime_error("a picture button's picture does not decode");
    setAttribute(Qt::WA_Hover);
}

const QPixmap& PictureButton::currentPicture() const {
    // A state without a picture of its own shows the normal one.
    const auto orNormal = [this](const QPixmap& picture) -> const QPixmap& {
        return picture.isNull() ? normal_ : picture;
    };
    if (!isEnabled()) return orNormal(disabled_);
    if (isDown()) return orNormal(pressed_);
    // Dragged off with the button held, it shows the normal picture.
    const bool buttonHeld = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    if (underMouse() && !buttonHeld) return orNormal(hover_);
    return normal_;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, currentPicture());
}

void PictureButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void PictureButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

// As a widget's, not a button's: the key goes on to the window.
void PictureButton::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

void PictureButton::keyReleaseEvent(QKeyEvent* event) { QWidget::keyReleaseEvent(event); }

}  // namespace qc
