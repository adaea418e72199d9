#pragma once
// Between the system's GBK texts and Qt's strings.

#include <QString>
#include <cstdint>

#include "runtime/gbk.h"

namespace qc {

inline QString toQString(const Text& text) { return QString::fromStdString(fromGbk(text)); }
inline Text fromQString(const QString& string) { return toGbk(string.toStdString()); }

// Keeps the exact text behind what a widget shows, so reading the widget back
// gives the bytes that were written (invalid GBK included) without re-encoding,
// until the widget's content changes otherwise.
class TextMirror {
public:
    void remember(Text written, std::uint64_t revision) {
        written_ = std::move(written);
        revision_ = revision;
    }
    Text recall(std::uint64_t revisionNow, const QString& shownNow) const {
        return revisionNow == revision_ ? written_ : fromQString(shownNow);
    }

private:
    Text written_;
    std::uint64_t revision_ = 0;
};

}  // namespace qc
