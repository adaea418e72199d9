#pragma once
#include <QAbstractButton>
#include <QPixmap>

#include "runtime/form_types.h"

namespace qc {

// Shows one picture per state at its own size, black where it does not reach.
// QAbstractButton already grabs the mouse on a press and clicks only on a
// release of the left button inside. The keyboard clicks none: Space or
// Select on a button that a click left focused would click it.
class PictureButton final : public QAbstractButton {
public:
    // Throws std::runtime_error when the normal picture cannot be decoded.
    PictureButton(QWidget* parent, const PictureButtonSettings& settings);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    const QPixmap& currentPicture() const;

    QPixmap normal_;
    QPixmap hover_;
    QPixmap pressed_;
    QPixmap disabled_;
};

}  // namespace qc
