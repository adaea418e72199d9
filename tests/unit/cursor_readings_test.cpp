#include "runtime/cursor_readings.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

constexpr Point onPanel{15, 483};
constexpr Point onStrip{30, 483};

TEST(CursorReadings, TakesEveryReadingWhileTheWindowDoesNotShrink) {
    CursorReadings readings;
    EXPECT_EQ(readings.read(onPanel, 1000), onPanel);
    EXPECT_EQ(readings.read(onStrip, 1100), onStrip);
}

TEST(CursorReadings, KeepsTheReadingBeforeTheWindowShrankWhileReadingsLagBehind) {
    CursorReadings readings;
    readings.read(onPanel, 1000);
    readings.windowShrank(1050);
    EXPECT_EQ(readings.read(onStrip, 1060), onPanel);
    EXPECT_EQ(readings.read(onStrip, 1050 + CursorReadings::laggingMs), onPanel);
    EXPECT_EQ(readings.read(onStrip, 1051 + CursorReadings::laggingMs), onStrip);
}

TEST(CursorReadings, EachShrinkingStartsTheLagAnew) {
    CursorReadings readings;
    readings.read(onPanel, 1000);
    readings.windowShrank(1050);
    readings.windowShrank(1150);
    EXPECT_EQ(readings.read(onStrip, 1250), onPanel);
    EXPECT_EQ(readings.read(onStrip, 1301), onStrip);
}

TEST(CursorReadings, TakesTheFirstReadingWhateverItsTime) {
    CursorReadings readings;
    readings.windowShrank(1000);
    EXPECT_EQ(readings.read(onStrip, 1010), onStrip);
    EXPECT_EQ(readings.read(onPanel, 1020), onStrip);
}

TEST(CursorReadings, CountsTheLagAcrossTheClocksWrap) {
    CursorReadings readings;
    readings.read(onPanel, 0xFFFFFF00u);
    readings.windowShrank(0xFFFFFFF0u);
    EXPECT_EQ(readings.read(onStrip, 0x20u), onPanel);
    EXPECT_EQ(readings.read(onStrip, 0xFFFFFFF0u + CursorReadings::laggingMs + 1), onStrip);
}

}  // namespace
}  // namespace qc
