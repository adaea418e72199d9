#pragma once
// Between the system's GBK texts and Qt's strings.

#include <QString>

#include "runtime/gbk.h"

namespace qc {

inline QString toQString(const Text& text) { return QString::fromStdString(fromGbk(text)); }
inline Text fromQString(const QString& string) { return toGbk(string.toStdString()); }

// Keeps the exact text behind what a widget shows, so reading the widget back
// gives the bytes that were written (invalid GBK included) without re-encoding.
class TextMirror {
public:
    void remember(Text written, QString shown) {
        written_ = std::move(written);
        shown_ = std::move(shown);
    }
    Text recall(const QString& shownNow) const {
        return shownNow == shown_ ? written_ : fromQString(shownNow);
    }

private:
    Text written_;
    QString shown_;
};

}  // namespace qc
