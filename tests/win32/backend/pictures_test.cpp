// The built-in pictures and icon decode through WIC into what the buttons and
// the tray show, and malformed bytes give nothing rather than a crash.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/assets/assets.h"
#include "runtime/win32/pictures.h"

namespace qc::win32 {
namespace {

constexpr Rgb skyBlue{57, 164, 220};

bool closeTo(Rgb colour, Rgb expected) {
    const auto close = [](int a, int b) { return std::abs(a - b) <= 24; };
    return close(colour.red, expected.red) && close(colour.green, expected.green) && close(colour.blue, expected.blue);
}

bool whitish(Rgb colour) { return std::min({colour.red, colour.green, colour.blue}) >= 200; }
bool blackish(Rgb colour) { return std::max({colour.red, colour.green, colour.blue}) <= 70; }

struct PictureCase {
    const char* name;
    std::string_view (*bytes)();
    int width;
    int height;
    Point glyph;  // a pixel on the glyph
    bool whiteGlyph;
};

TEST(Pictures, EveryButtonPictureDecodesToItsSizeWithItsGlyphOnSkyBlue) {
    const PictureCase cases[] = {
        {"close normal", assets::closeNormal, 25, 25, {12, 11}, true},
        {"close active", assets::closeActive, 25, 25, {12, 11}, false},
        {"minimise normal", assets::minimiseNormal, 25, 25, {12, 11}, true},
        {"minimise active", assets::minimiseActive, 25, 25, {12, 12}, false},
        {"next normal", assets::nextNormal, 360, 20, {180, 15}, true},
        {"next active", assets::nextActive, 360, 20, {180, 15}, false},
    };
    for (const PictureCase& picture : cases) {
        SCOPED_TRACE(picture.name);
        const auto decoded = decodePicture(picture.bytes());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width(), picture.width);
        EXPECT_EQ(decoded->height(), picture.height);
        EXPECT_NE(decoded->bitmap(), nullptr);
        EXPECT_TRUE(closeTo(decoded->pixel(1, 1), skyBlue));
        const Rgb glyph = decoded->pixel(picture.glyph.x, picture.glyph.y);
        EXPECT_TRUE(picture.whiteGlyph ? whitish(glyph) : blackish(glyph))
            << int(glyph.red) << "," << int(glyph.green) << "," << int(glyph.blue);
    }
}

TEST(Pictures, BytesThatAreNoPictureGiveNone) {
    const std::string_view png = assets::nextNormal();
    for (const std::string_view bytes : {std::string_view{}, std::string_view("not a picture"), png.substr(0, 40)}) {
        EXPECT_FALSE(decodePicture(bytes).has_value()) << bytes.size() << " bytes";
    }
}

TEST(Icons, TheProgramIconBecomesAnIconOfTheAskedSize) {
    HICON icon = iconFromIcoFile(assets::programIcon(), 16, 16);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Icons, AMalformedIcoFileGivesNoIcon) {
    const std::string ico(assets::programIcon());
    std::string pastTheEnd = ico;
    pastTheEnd[6 + 12] = '\xff';  // the image offset's low byte, now beyond the file
    pastTheEnd[6 + 15] = '\x7f';
    for (const std::string& bytes : {std::string{}, ico.substr(0, 10), std::string("\0\0\2\0\1\0", 6) + ico.substr(6),
                                     pastTheEnd}) {
        EXPECT_EQ(iconFromIcoFile(bytes, 16, 16), nullptr) << bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace qc::win32
