// Draws the button pictures and the program icon that app/assets embeds, and the icon at
// the sizes of the desktop's icon theme.
// Usage: draw_assets <outdir>. The outputs are committed; rerun after changing a drawing.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

const QColor windowBlue(0x39, 0xA4, 0xDC);
const QColor iconBlue(69, 178, 231);
const QColor iconHighlight(115, 197, 237);  // a quarter of the way from iconBlue to white
const QString iconFontFamily = QStringLiteral("WenQuanYi Micro Hei");
const int iconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

// With an alpha channel, so that the bar's PNG is stored as opaque RGBA.
QImage blueField(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(windowBlue);
    return image;
}

// `span` is the cross's outer bounding box; the flat-capped strokes are pulled in so
// their corners just touch it.
QImage closePicture(const QColor& glyph, const QRectF& span, qreal stroke) {
    QImage image = blueField(25, 25);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(glyph, stroke, Qt::SolidLine, Qt::FlatCap));
    const qreal inset = stroke / (2 * std::sqrt(2.0));
    const QRectF axis = span.adjusted(inset, inset, -inset, -inset);
    painter.drawLine(axis.topLeft(), axis.bottomRight());
    painter.drawLine(axis.topRight(), axis.bottomLeft());
    return image;
}

QImage minimisePicture(const QColor& glyph, const QRect& bar) {
    QImage image = blueField(25, 25);
    QPainter(&image).fillRect(bar, glyph);
    return image;
}

// A "∨" 21 px wide (pixel columns 170..190, so centred on column 180) and 14 px high
// (rows 4..17), its arms 2 px thick measured across the stroke.
QImage nextPicture(const QColor& glyph) {
    const qreal left = 170, right = 191, top = 4, bottom = 18, apexX = (left + right) / 2;
    const qreal armRun = apexX - left, rise = bottom - top;
    const qreal armWidth = 2 * std::hypot(armRun, rise) / rise;  // horizontal cut of the arm
    const qreal innerApexY = top + (armRun - armWidth) * rise / armRun;

    QImage image = blueField(360, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyph);
    painter.drawPolygon(QPolygonF({{left, top},
                                   {left + armWidth, top},
                                   {apexX, innerApexY},
                                   {right - armWidth, top},
                                   {right, top},
                                   {apexX, bottom}}));
    return image;
}

// "晴窗" over "拾句" in white, each character centred on its ink in a quarter of the
// square, on a blue that lightens toward the top-left corner. Below 32 px four characters
// are a blur: the small sizes show 晴 alone, in whole pixels.
QImage iconPicture(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);

    QLinearGradient field(0, 0, side, side);
    field.setColorAt(0, iconHighlight);
    field.setColorAt(0.6, iconBlue);
    painter.fillRect(image.rect(), field);

    const bool small = side < 32;
    const QString name = small ? QStringLiteral("晴") : QStringLiteral("晴窗拾句");
    const int perRow = small ? 1 : 2;
    const qreal cell = qreal(side) / perRow;
    // Fully hinted strokes stay crisp. The face has no bold, and a synthetic one clogs 窗;
    // drawing each character again, shifted by side / 64 pixels, thickens only the vertical
    // strokes, which keeps the dense ones apart. At the small sizes that clogs 青, and
    // anti-aliased strokes there turn grey.
    QFont font(iconFontFamily);
    font.setPixelSize(qRound(cell * 27 / 32));
    font.setHintingPreference(QFont::PreferFullHinting);
    if (small) font.setStyleStrategy(QFont::NoAntialias);
    const int thickening = small ? 0 : std::max(1, side / 64);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < name.size(); ++i) {
        const QString character = name.mid(i, 1);
        const QRectF ink = metrics.tightBoundingRect(character).adjusted(0, 0, thickening, 0);
        const QPointF cellCentre((i % perRow + 0.5) * cell, (i / perRow + 0.5) * cell);
        const QPoint origin = (cellCentre - ink.center()).toPoint();
        for (int shift = 0; shift <= thickening; ++shift) painter.drawText(origin + QPoint(shift, 0), character);
    }
    return image;
}

// One 64 x 64 image at 24 bits with an empty AND mask, written by hand: Qt's own ICO
// writer stores 32 bits.
QByteArray icoFile(const QImage& image) {
    const auto side = static_cast<quint32>(image.width());
    const quint32 pixelBytes = side * side * 3;
    const quint32 maskBytes = side * side / 8;  // one bit a pixel; 64-pixel rows need no padding
    constexpr quint32 headerBytes = 6 + 16;
    constexpr quint32 bitmapHeaderBytes = 40;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);                  // reserved, icon, one image
    out << quint8(side) << quint8(side) << quint8(0) << quint8(0);  // size, no palette
    out << quint16(1) << quint16(24);                               // planes, bits per pixel
    out << (bitmapHeaderBytes + pixelBytes + maskBytes) << headerBytes;
    out << bitmapHeaderBytes << qint32(side) << qint32(2 * side);  // height counts the mask
    out << quint16(1) << quint16(24) << quint32(0) << (pixelBytes + maskBytes);
    out << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel));
        }
    }
    const QByteArray opaqueMask(static_cast<qsizetype>(maskBytes), '\0');
    out.writeRawData(opaqueMask.constData(), static_cast<int>(opaqueMask.size()));
    return bytes;
}

// Through libjpeg rather than Qt, which always subsamples the chroma: on these small
// glyphs that turns white into cyan. At full quality the field stays exactly the blue.
QByteArray jpegFile(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(rgb.width());
    jpeg.image_height = static_cast<JDIMENSION>(rgb.height());
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 100, TRUE);
    for (int i = 0; i < jpeg.num_components; ++i) {
        jpeg.comp_info[i].h_samp_factor = 1;
        jpeg.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(jpeg.next_scanline)));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

QByteArray pngFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool write(const QDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "draw_assets: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawing text needs the font database, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_assets <outdir>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QFontInfo(QFont(iconFontFamily)).exactMatch()) {
        std::fprintf(stderr, "draw_assets: font \"%s\" is missing (Debian: fonts-wqy-microhei)\n",
                     qPrintable(iconFontFamily));
        return 1;
    }
    const QImage icon = iconPicture(64);
    bool written = write(dir, "close_normal.jpg", jpegFile(closePicture(Qt::white, {7, 6, 11, 11}, 3))) &&
                   write(dir, "close_active.jpg", jpegFile(closePicture(Qt::black, {8, 7, 9, 9}, 2))) &&
                   write(dir, "minimise_normal.jpg", jpegFile(minimisePicture(Qt::white, {7, 11, 12, 2}))) &&
                   write(dir, "minimise_active.jpg", jpegFile(minimisePicture(Qt::black, {7, 12, 12, 1}))) &&
                   write(dir, "next_normal.png", pngFile(nextPicture(Qt::white))) &&
                   write(dir, "next_active.png", pngFile(nextPicture(Qt::black))) &&
                   write(dir, "program_icon.ico", icoFile(icon));
    // The desktop's icon theme, one picture a size.
    written = written && dir.mkpath(QStringLiteral("icons"));
    for (const int side : iconSides) {
        written =
            written && write(dir, QStringLiteral("icons/qingchuang-%1.png").arg(side), pngFile(iconPicture(side)));
    }
    return written ? 0 : 1;
}
