#include "runtime/qt/fonts.h"

#include <QStringList>
#include <cstdlib>

namespace qc {
namespace {

constexpr int gb2312CharSet = 134;

// Sans-serif faces installed on desktops without the Windows ones, by the text they are for.
QStringList lookAlikesFor(int charSet) {
    if (charSet == gb2312CharSet) return {"Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    return {};
}

}  // namespace

QFont toQFont(const LogicalFont& font) {
    const QString face = QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size()));
    QFont::insertSubstitutions(face, lookAlikesFor(font.charSet));  // keeps those already there
    QFont result(face);
    // A negative height is the character height in pixels, which is Qt's pixel size. A positive one (the
    // cell height, a little more) is taken as a character height too: the form gives none.
    result.setPixelSize(std::max(1, std::abs(font.height)));
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

}  // namespace qc
