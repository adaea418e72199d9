// The window, its units and the cursor between form units and the display's
// pixels at 100 to 300 %: the handlers' own moves come back exactly, and the
// strip an edge leaves is the same at every edge.

#include <gtest/gtest.h>

#include "runtime/win32/display_scale.h"

namespace qc::win32 {
namespace {

constexpr int dpis[] = {96, 120, 144, 168, 192, 240, 288};
constexpr int screenWidths[] = {1920, 1366, 2560, 3840};

TEST(DisplayScale, LengthsScaleToTheNearestPixel) {
    struct Case {
        int dpi;
        int form;
        int pixels;
    } const cases[] = {
        {96, 360, 360}, {120, 360, 450}, {144, 360, 540}, {192, 360, 720},
        {120, 225, 281},  // 281.25
        {144, 225, 338},  // 337.5, half away from zero
        {144, -3, -5},    // -4.5
        {144, 3, 5},
        {120, 3, 4},      // 3.75
        {144, 16, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayScale(c.dpi).pixels(c.form), c.pixels) << c.dpi << " DPI, " << c.form;
    }
}

TEST(DisplayScale, TheCursorIsInTheFormUnitItsPixelLiesIn) {
    const DisplayScale scale(144);
    EXPECT_EQ(scale.formUnitAt(0), 0);
    EXPECT_EQ(scale.formUnitAt(1), 0);
    EXPECT_EQ(scale.formUnitAt(2), 1);
    EXPECT_EQ(scale.formUnitAt(3), 2);
    EXPECT_EQ(scale.formUnitAt(-1), -1);
    EXPECT_EQ(scale.formUnitAt(1919), 1279);
    EXPECT_EQ(scale.screenFormUnits(1920), 1280);
}

TEST(DisplayScale, EveryPlaceTheHandlersSetIsReadBackExactly) {
    for (const int dpi : dpis) {
        const DisplayScale scale(dpi);
        for (const int screen : screenWidths) {
            const int sw = scale.screenFormUnits(screen);
            for (int left = -400; left <= sw + 40; ++left) {
                const Rect form{left, left % 300 - 240, 360, 225};
                const Rect back = scale.windowFormUnits(scale.windowPixels(form, screen), screen);
                ASSERT_EQ(back, form) << dpi << " DPI on a screen " << screen << " pixels wide";
            }
        }
    }
}

TEST(DisplayScale, AHiddenWindowLeavesTheSameScaledStripAtEveryEdge) {
    for (const int dpi : dpis) {
        const DisplayScale scale(dpi);
        const int strip = scale.pixels(3);
        for (const int screen : screenWidths) {
            SCOPED_TRACE(testing::Message() << dpi << " DPI, screen " << screen);
            const int sw = scale.screenFormUnits(screen);
            const Rect left = scale.windowPixels({3 - 360, 100, 360, 225}, screen);
            EXPECT_EQ(left.left + left.width, strip);
            const Rect top = scale.windowPixels({100, 3 - 225, 360, 225}, screen);
            EXPECT_EQ(top.top + top.height, strip);
            const Rect right = scale.windowPixels({sw - 3, 100, 360, 225}, screen);
            EXPECT_EQ(screen - right.left, strip);
            // Revealed at the right edge, the window ends at the screen's edge.
            const Rect revealed = scale.windowPixels({sw - 360, 100, 360, 225}, screen);
            EXPECT_EQ(revealed.left + revealed.width, screen);
        }
    }
}

TEST(DisplayScale, NeighbouringUnitsNeitherGapNorOverlap) {
    const DisplayScale scale(120);
    // 关闭 and 最小化, side by side in the top strip; 编辑框1 over the bar's gap.
    const Rect minimise = scale.unitPixels({310, 0, 25, 25});
    const Rect close = scale.unitPixels({335, 0, 25, 25});
    EXPECT_EQ(minimise.left + minimise.width, close.left);
    EXPECT_EQ(close.left + close.width, scale.pixels(360));
    EXPECT_EQ(scale.unitPixels({0, 0, 360, 225}), (Rect{0, 0, 450, 281}));
}

}  // namespace
}  // namespace qc::win32
