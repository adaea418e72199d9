#include "runtime/monitors.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

constexpr Rect left{0, 0, 1920, 1080};
constexpr Rect right{1920, 0, 1920, 1080};
// Below the top bar, as mutter keeps windows on the monitor that has it.
constexpr Rect rightBelowBar{1920, 32, 1920, 1048};
constexpr Rect above{0, -1080, 1920, 1080};
constexpr Rect narrowRight{1920, 100, 1280, 720};

TEST(HandlerScreen, IsTheWindowsMonitorWithOnlyItsOuterEdgesLeft) {
    struct Case {
        const char* layout;
        std::vector<Monitor> monitors;
        Rect window;
        Rect expected;
    };
    const Case cases[] = {
        {"one monitor", {{left, left}}, {780, 427, 360, 225}, left},
        {"on the left of two: its right edge borders the other", {{right, right}, {left, left}},
         {100, 300, 360, 225}, {0, 0, 3840, 1080}},
        {"on the right of two", {{right, right}, {left, left}}, {2700, 427, 360, 225}, {0, 0, 3840, 1080}},
        {"hidden behind the left monitor's left edge", {{right, right}, {left, left}}, {-357, 300, 360, 225},
         {0, 0, 3840, 1080}},
        {"mostly over the inner edge's right side", {{right, right}, {left, left}}, {1800, 300, 360, 225},
         {0, 0, 3840, 1080}},
        {"on the monitor with the top bar", {{right, rightBelowBar}, {left, left}}, {2700, 427, 360, 225},
         {0, 32, 3840, 1048}},
        {"hidden under the top bar", {{right, rightBelowBar}, {left, left}}, {2700, -190, 360, 225},
         {0, 32, 3840, 1048}},
        {"on the monitor beside the top bar's", {{right, rightBelowBar}, {left, left}}, {100, 427, 360, 225},
         {0, 0, 3840, 1080}},
        {"below another monitor: its top is inner", {{left, left}, {above, above}}, {100, 300, 360, 225},
         {0, -1080, 1920, 2160}},
        {"above another monitor: its top is outer", {{left, left}, {above, above}}, {100, -700, 360, 225},
         above},
        {"on a narrower monitor to the right, lower down", {{left, left}, {narrowRight, narrowRight}},
         {2000, 300, 360, 225}, {0, 100, 3200, 720}},
        {"on the wider monitor beside it, level with its top", {{left, left}, {narrowRight, narrowRight}},
         {100, 300, 360, 225}, {0, 0, 3200, 1080}},
        {"two monitors apart: no edge borders the other", {{left, left}, {{2000, 0, 1920, 1080}, {2000, 0, 1920, 1080}}},
         {100, 300, 360, 225}, left},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handlerScreen(c.monitors, monitorOf(c.monitors, c.window)), c.expected) << c.layout;
    }
}

TEST(MonitorOf, IsTheMonitorWithMostOfTheWindowOrTheNearest) {
    const std::vector<Monitor> monitors{{right, right}, {left, left}};
    struct Case {
        const char* where;
        Rect window;
        std::size_t expected;
    };
    const Case cases[] = {
        {"wholly on the left", {100, 300, 360, 225}, 1},
        {"one column more on the right", {1741, 300, 360, 225}, 0},
        {"one column more on the left", {1739, 300, 360, 225}, 1},
        {"a strip behind the left edge", {-357, 300, 360, 225}, 1},
        {"a strip behind the right edge", {3837, 300, 360, 225}, 0},
        {"off every monitor, beyond the left one", {-1000, 300, 360, 225}, 1},
        {"off every monitor, below the right one", {3000, 2000, 360, 225}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(monitorOf(monitors, c.window), c.expected) << c.where;
}

TEST(CentredOn, IsTheMiddleOfTheMonitorWhereverItStands) {
    EXPECT_EQ(centredOn(left, 360, 225), (Rect{780, 427, 360, 225}));
    EXPECT_EQ(centredOn(right, 360, 225), (Rect{2700, 427, 360, 225}));
    EXPECT_EQ(centredOn({-1280, -200, 1281, 1025}, 360, 225), (Rect{-820, 200, 360, 225})) << "integer division";
}

}  // namespace
}  // namespace qc
