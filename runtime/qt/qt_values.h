#pragma once
// Between the form's rectangles, colours and pictures and Qt's.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <string_view>

#include "runtime/form_types.h"

namespace qc {

inline Rect toRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline QRect toQRect(const Rect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

inline QColor toQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

// Encoded picture bytes (ICO, JPEG, PNG); a null pixmap when Qt cannot read them.
inline QPixmap toQPixmap(std::string_view encoded) {
    QPixmap picture;
    if (!encoded.empty()) {
        picture.loadFromData(reinterpret_cast<const uchar*>(encoded.data()), static_cast<uint>(encoded.size()));
    }
    return picture;
}

}  // namespace qc
