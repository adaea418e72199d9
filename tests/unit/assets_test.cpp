/*
 * Checks the embedded pictures by decoding them with Qt and by reading their header bytes
 * directly. The button pictures are sampled at chosen points on and off the glyph, which tolerates
 * coding noise but catches a shifted or flipped drawing. The next bar and the program icon are
 * also checked for format and opacity, and the icon for its colours in each quarter. Pixel checks
 * come after a check that decoding worked.
 */
#include "app/assets/assets.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const QColor windowBlue(0x39, 0xA4, 0xDC);

// Naming the format ties the bytes to the type the caller expects. Data that cannot be read leaves
// a null image, which the callers have to rule out before they look at pixels.
QImage decode(std::string_view bytes, const char* format) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), format);
    return image;
}

// Compares channel by channel and ignores alpha. With a tolerance of 24 the window's red of 57
// accepts 33 to 81, and one channel outside its range is enough to fail.
bool near(QRgb actual, const QColor& expected, int tolerance) {
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

std::string describe(QRgb pixel) { return QColor(pixel).name().toStdString(); }

// Goes from the last byte to the first, shifting what it has by eight bits each time: 28 32 00 00
// gives 0x3228, which is 12840. The cast keeps bytes from 0x80 up from turning negative and
// filling the upper bits. `width` may be at most 4, and the caller makes sure that the bytes
// exist.
std::uint32_t littleEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// `bytes` is a function, called only when the test runs. Points are x, then y, counted from the
// top left corner.
struct Picture {
    const char* name;
    std::string_view (*bytes)();
    const char* format;
    QSize size;
    QColor glyph;
    std::vector<QPoint> onGlyph;
    std::vector<QPoint> offGlyph;  // where a misplaced, oversized or flipped glyph would show
};

void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.name; }

class ButtonPicture : public testing::TestWithParam<Picture> {};

TEST_P(ButtonPicture, ShowsItsGlyphOnTheWindowBlue) {
    const Picture& picture = GetParam();
    const QImage image = decode(picture.bytes(), picture.format);
    // Stops here on a null image, since it has no pixels to sample.
    ASSERT_FALSE(image.isNull()) << picture.name << " does not decode as " << picture.format;
    EXPECT_EQ(image.size(), picture.size);

    // Pixels fully inside a stroke or well clear of it: only the JPEG coding error remains.
    constexpr int tolerance = 24;
    for (const QPoint& point : picture.onGlyph) {
        const QRgb pixel = image.pixel(point);
        EXPECT_TRUE(near(pixel, picture.glyph, tolerance))
            << "glyph pixel (" << point.x() << ", " << point.y() << ") is " << describe(pixel);
    }
    // Finding the glyph's colour at its points is not enough: an all-white picture would pass
    // that. These points must still show the background.
    for (const QPoint& point : picture.offGlyph) {
        const QRgb pixel = image.pixel(point);
        EXPECT_TRUE(near(pixel, windowBlue, tolerance))
            << "field pixel (" << point.x() << ", " << point.y() << ") is " << describe(pixel);
    }
}

// Inside the "∨", above and below it, beside it and at the ends of the bar.
const std::vector<QPoint> nextOffGlyph{{5, 5}, {180, 2}, {180, 8}, {180, 19}, {165, 10}, {195, 10}, {355, 15}};

// One picture a row, its points beside it.
// clang-format off
const Picture buttonPictures[] = {
    {"closeNormal", qc::assets::closeNormal, "JPEG", {25, 25}, Qt::white,
     {{12, 11}, {9, 8}, {15, 14}, {15, 8}, {9, 14}, {8, 7}, {16, 15}},
     {{2, 2}, {12, 6}, {12, 16}, {6, 11}, {18, 11}, {22, 22}}},
    {"closeActive", qc::assets::closeActive, "JPEG", {25, 25}, Qt::black,
     {{12, 11}, {10, 9}, {14, 13}, {14, 9}, {10, 13}},
     {{2, 2}, {12, 7}, {12, 15}, {7, 11}, {17, 11}, {7, 6}, {17, 16}}},
    {"minimiseNormal", qc::assets::minimiseNormal, "JPEG", {25, 25}, Qt::white,
     {{7, 11}, {7, 12}, {12, 11}, {12, 12}, {18, 11}, {18, 12}},
     {{6, 11}, {19, 12}, {12, 10}, {12, 13}, {12, 2}}},
    {"minimiseActive", qc::assets::minimiseActive, "JPEG", {25, 25}, Qt::black,
     {{7, 12}, {12, 12}, {18, 12}},
     {{6, 12}, {19, 12}, {12, 11}, {12, 13}, {12, 2}}},
    {"nextNormal", qc::assets::nextNormal, "PNG", {360, 20}, Qt::white,
     {{180, 16}, {172, 6}, {188, 6}, {176, 11}, {184, 11}}, nextOffGlyph},
    {"nextActive", qc::assets::nextActive, "PNG", {360, 20}, Qt::black,
     {{180, 16}, {172, 6}, {188, 6}, {176, 11}, {184, 11}}, nextOffGlyph},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonPicture, testing::ValuesIn(buttonPictures),
                         [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

TEST(NextBarPicture, IsEightBitRgbaAndFullyOpaque) {
    for (const auto bytes : {qc::assets::nextNormal(), qc::assets::nextActive()}) {
        // IHDR follows the 8-byte signature and its own 8-byte chunk head.
        ASSERT_GT(bytes.size(), 26u);
        // The signature takes bytes 0 to 7, the chunk's length and type 8 to 15, width and height
        // 16 to 23; depth and colour type follow at 24 and 25.
        EXPECT_EQ(bytes[24], 8) << "bit depth";
        EXPECT_EQ(bytes[25], 6) << "colour type: RGBA";

        const QImage image = decode(bytes, "PNG");
        // Also fails for a null image, so the loops below have real pixels to read.
        ASSERT_TRUE(image.hasAlphaChannel());
        int translucent = 0;
        // Each comparison adds 0 or 1, so a failure reports one total and not a line for every
        // pixel.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) translucent += qAlpha(image.pixel(x, y)) != 255;
        EXPECT_EQ(translucent, 0) << "pixels that would let the black button face show through";
    }
}

TEST(ProgramIcon, IsOneOpaque24BitImageOf64Pixels) {
    const std::string_view ico = qc::assets::programIcon();
    // 6 bytes of file header, 16 of directory entry, 40 of bitmap header, 64 × 64 × 3 = 12288 of
    // pixels and 512 of mask make 12862. The fixed size also keeps every offset read below within
    // the data.
    ASSERT_EQ(ico.size(), 12862u);

    struct Field {
        const char* what;
        std::size_t offset, width;
        std::uint32_t value;
    };
    // The values hang together: the image starts at 22, after the file header and its entry, and
    // fills the remaining 12840 bytes. The bitmap height is 128 because an icon counts the 64 mask
    // rows on top of the 64 pixel rows.
    const Field fields[] = {
        {"reserved", 0, 2, 0},
        {"type: icon", 2, 2, 1},
        {"image count", 4, 2, 1},
        {"entry width", 6, 1, 64},
        {"entry height", 7, 1, 64},
        {"entry palette size", 8, 1, 0},
        {"entry bits per pixel", 12, 2, 24},
        {"image bytes", 14, 4, 12840},
        {"image offset", 18, 4, 22},
        {"bitmap header size", 22, 4, 40},
        {"bitmap width", 26, 4, 64},
        {"bitmap height, pixels and mask", 30, 4, 128},
        {"bitmap planes", 34, 2, 1},
        {"bitmap bits per pixel", 36, 2, 24},
        {"bitmap compression: none", 38, 4, 0},
    };
    for (const Field& field : fields)
        EXPECT_EQ(littleEndian(ico, field.offset, field.width), field.value) << field.what;

    // The mask comes last, one bit a pixel: 64 bits are 8 bytes a row, already a multiple of four,
    // so there is no padding. A set bit would make its pixel transparent.
    const std::string_view mask = ico.substr(ico.size() - 64 * 8);
    EXPECT_EQ(mask.find_first_not_of('\0'), std::string_view::npos) << "the mask hides pixels";

    const QImage image = decode(ico, "ICO");
    ASSERT_FALSE(image.isNull()) << "Qt's ICO reader rejects the icon";
    EXPECT_EQ(image.size(), QSize(64, 64));
    // The assertion ends the test at the first pixel that is not opaque, instead of listing up to
    // 4096 of them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << "at (" << x << ", " << y << ")";
}

TEST(ProgramIcon, ShowsTheNameInWhiteOnABlueLighterTowardTheTopLeft) {
    const QImage image = decode(qc::assets::programIcon(), "ICO");
    ASSERT_FALSE(image.isNull());

    const QRgb bottomRight = image.pixel(63, 63);
    const QRgb topLeft = image.pixel(0, 0);
    EXPECT_TRUE(near(bottomRight, QColor(69, 178, 231), 12)) << describe(bottomRight);
    // Red and green must be truly higher in the top left corner; blue may be level with the other
    // corner.
    EXPECT_GT(qRed(topLeft), qRed(bottomRight)) << describe(topLeft);
    EXPECT_GT(qGreen(topLeft), qGreen(bottomRight)) << describe(topLeft);
    EXPECT_GE(qBlue(topLeft), qBlue(bottomRight)) << describe(topLeft);

    // Two characters a row: every quarter holds one, in white strokes on the blue.
    for (const QPoint corner : {QPoint(0, 0), QPoint(32, 0), QPoint(0, 32), QPoint(32, 32)}) {
        int white = 0, blue = 0;
        for (int y = corner.y(); y < corner.y() + 32; ++y) {
            for (int x = corner.x(); x < corner.x() + 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                white += near(pixel, Qt::white, 16);
                // The blue changes across the icon, so it is recognised by its distance from red
                // and not by one fixed colour. The bottom right reference has 231 - 69 = 162,
                // white has 0. Blended pixels at the edge of a stroke may count as neither.
                blue += qBlue(pixel) > qRed(pixel) + 60;
            }
        }
        // A quarter has 1024 pixels. More than 100 white ones show that strokes are there, and
        // more than 512 blue ones that the background still prevails.
        EXPECT_GT(white, 100) << "quarter at (" << corner.x() << ", " << corner.y() << ")";
        EXPECT_GT(blue, 32 * 32 / 2) << "quarter at (" << corner.x() << ", " << corner.y() << ")";
    }
}

}  // namespace
