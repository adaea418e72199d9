#include "runtime/qt/fonts.h"

#include <QStringList>
#include <cstdlib>

namespace qc {

void registerFontSubstitutes() {
    const QStringList lookAlikes{"Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), lookAlikes);
}

QFont toQFont(const LogicalFont& font) {
    QFont result(QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size())));
    // A negative height is the character height in pixels; a positive one the cell height.
    result.setPixelSize(std::max(1, std::abs(font.height)));
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

}  // namespace qc
