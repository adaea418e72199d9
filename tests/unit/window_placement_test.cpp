#include "runtime/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace qc {
namespace {

constexpr Rect desktop{0, 0, 1920, 1080};
constexpr Rect centred{780, 427, 360, 225};

TEST(ShownPart, IsTheOnScreenPartWithTheWindowShiftedInside) {
    struct Case {
        const char* where;
        Rect window;
        ShownPart expected;
    };
    const Case cases[] = {
        {"on screen", centred, {centred, {0, 0}}},
        {"behind the left edge", {-357, 300, 360, 225}, {{0, 300, 3, 225}, {-357, 0}}},
        {"behind the right edge", {1917, 300, 360, 225}, {{1917, 300, 3, 225}, {0, 0}}},
        {"behind the top edge", {780, -222, 360, 225}, {{780, 0, 360, 3}, {0, -222}}},
        {"wholly off screen", {-500, 300, 360, 225}, {{-500, 300, 360, 225}, {0, 0}}},
        {"at the far end of the int range", {INT_MAX - 10, 300, 360, 225}, {{INT_MAX - 10, 300, 360, 225}, {0, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownPartOf(c.window, desktop), c.expected) << c.where;
}

TEST(ShownPart, WhereTheWindowManagerKeepsMoreOnScreenTheRealWindowGrowsInwardShapedToTheStrip) {
    // As xfwm4 keeps 29 pixels of a window on screen.
    const Extent kept{29, 29};
    struct Case {
        const char* where;
        Rect window;
        ShownPart expected;
    };
    const Case cases[] = {
        {"on screen", centred, {centred, {0, 0}}},
        {"behind the left edge", {-357, 300, 360, 225}, {{0, 300, 29, 225}, {-357, 0}, Rect{0, 0, 3, 225}}},
        {"behind the right edge", {1917, 300, 360, 225}, {{1891, 300, 29, 225}, {26, 0}, Rect{26, 0, 3, 225}}},
        {"behind the top edge", {780, -222, 360, 225}, {{780, 0, 360, 29}, {0, -222}, Rect{0, 0, 360, 3}}},
        {"half behind the left edge", {-180, 300, 360, 225}, {{0, 300, 180, 225}, {-180, 0}}},
        {"wholly off screen", {-500, 300, 360, 225}, {{-500, 300, 360, 225}, {0, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownPartOf(c.window, desktop, kept), c.expected) << c.where;
}

TEST(WindowPlacement, ReportsThatAnswerRequestsChangeNothingEvenOutOfTurn) {
    WindowPlacement placement(centred);
    placement.mapped(centred);
    placement.settled();
    const Rect first{800, 427, 360, 225};
    const Rect second{820, 427, 360, 225};
    for (const Rect& place : {first, second}) {
        placement.asked(placement.request(place, desktop)->real);
    }
    // The later answer also settles the earlier request.
    EXPECT_EQ(placement.reported(centred), WindowPlacement::Report::Answered);
    EXPECT_EQ(placement.reported(second), WindowPlacement::Report::Answered);
    EXPECT_EQ(placement.reported(first), WindowPlacement::Report::Follow) << "nothing is in flight now";
    EXPECT_EQ(placement.logical(), second);
}

TEST(WindowPlacement, APlaceTheWindowManagerKeepsIsFollowedAndTheOverriddenOneNotAskedAgain) {
    WindowPlacement placement(centred);
    placement.mapped(centred);
    ASSERT_EQ(placement.reported(centred), WindowPlacement::Report::Answered);
    placement.settled();
    const Rect hidden{-357, 300, 360, 225};
    placement.asked(placement.request(hidden, desktop)->real);
    // The window manager keeps the whole window on screen.
    const Rect kept{0, 300, 360, 225};
    ASSERT_EQ(placement.reported(kept), WindowPlacement::Report::Wait);
    EXPECT_EQ(placement.follow(kept, desktop), (ShownPart{kept, {0, 0}})) << "all of it shown where it was kept";
    EXPECT_EQ(placement.logical(), kept);
    EXPECT_EQ(placement.follow({100, 300, 360, 225}, desktop), std::nullopt) << "a whole window moved is left as it is";
    placement.follow(kept, desktop);
    EXPECT_EQ(placement.request(hidden, desktop), std::nullopt) << "the refused place is asked for each tick";
    ASSERT_NE(placement.request(centred, desktop), std::nullopt);
    EXPECT_NE(placement.request(hidden, desktop), std::nullopt) << "once elsewhere was asked, it may be tried again";
}

TEST(WindowPlacement, AStripPutElsewhereShowsTheWholeWindowThere) {
    WindowPlacement placement(centred);
    const Rect hidden{-357, 300, 360, 225};
    ASSERT_EQ(placement.request(hidden, desktop)->real, (Rect{0, 300, 3, 225}));
    const Rect movedStrip{600, 300, 3, 225};
    ASSERT_EQ(placement.reported(movedStrip), WindowPlacement::Report::Follow);
    const ShownPart expected{{243, 300, 360, 225}, {0, 0}};
    EXPECT_EQ(placement.follow(movedStrip, desktop), expected);
    EXPECT_EQ(placement.logical(), expected.real);
    EXPECT_EQ(placement.offset(), (Point{0, 0}));
}

TEST(WindowPlacement, ANewWindowReportedElsewhereAsksForItsPlaceAtOnceWhetherAnsweredOrNot) {
    const Rect origin{0, 0, 360, 225};
    for (const bool answeredFirst : {false, true}) {
        WindowPlacement placement(centred);
        placement.mapped(centred);
        if (answeredFirst) {
            ASSERT_EQ(placement.reported(centred), WindowPlacement::Report::Answered);
        }
        // As Wine reports a managed window at the origin while it is centred on screen.
        ASSERT_EQ(placement.reported(origin), WindowPlacement::Report::Follow) << answeredFirst;
        EXPECT_EQ(placement.follow(origin, desktop), (ShownPart{centred, {0, 0}})) << answeredFirst;
        EXPECT_EQ(placement.logical(), centred);
        placement.asked(centred);
        EXPECT_EQ(placement.reported(centred), WindowPlacement::Report::Answered);
        EXPECT_NE(placement.request(centred, desktop), std::nullopt) << "the place asked for was not refused";
    }
}

TEST(WindowPlacement, ANewWindowKeptElsewhereIsLeftThereAfterOneMoreRequest) {
    const Rect origin{0, 0, 360, 225};
    WindowPlacement placement(centred);
    placement.mapped(centred);
    ASSERT_EQ(placement.reported(origin), WindowPlacement::Report::Follow);
    ASSERT_EQ(placement.follow(origin, desktop), (ShownPart{centred, {0, 0}}));
    ASSERT_EQ(placement.reported(origin), WindowPlacement::Report::Follow);
    EXPECT_EQ(placement.follow(origin, desktop), std::nullopt);
    EXPECT_EQ(placement.logical(), origin);
}

TEST(WindowPlacement, OnceSettledOrMovedByTheProgramAPlaceNobodyAskedForIsFollowedAtOnce) {
    const Rect moved{100, 427, 360, 225};
    const Rect dropped{600, 300, 360, 225};
    for (const bool bySettling : {true, false}) {
        WindowPlacement placement(centred);
        placement.mapped(centred);
        ASSERT_EQ(placement.reported(centred), WindowPlacement::Report::Answered);
        if (bySettling) {
            placement.settled();
        } else {
            placement.asked(placement.request(moved, desktop)->real);
            ASSERT_EQ(placement.reported(moved), WindowPlacement::Report::Answered);
        }
        EXPECT_EQ(placement.reported(dropped), WindowPlacement::Report::Follow) << bySettling;
        EXPECT_EQ(placement.follow(dropped, desktop), std::nullopt);
        EXPECT_EQ(placement.logical(), dropped) << bySettling;
    }
}

TEST(WindowPlacement, AMoveAfterRequestsNeverReportedBackIsFollowedAtOnceAndRefusesNothing) {
    // As on Windows, which applies a request at once and reports nothing more.
    struct Case {
        const char* why;
        void (WindowPlacement::*endsTheAsks)();
    };
    const Case cases[] = {
        {"the user's move begins", &WindowPlacement::movedByUser},
        {"the asks stayed unreported", &WindowPlacement::grantedUnreported},
    };
    for (const Case& c : cases) {
        WindowPlacement placement(centred);
        placement.mapped(centred);
        placement.settled();
        const Rect moved{100, 427, 360, 225};
        placement.asked(placement.request(moved, desktop)->real);
        (placement.*c.endsTheAsks)();
        const Rect dropped{600, 300, 360, 225};
        EXPECT_EQ(placement.reported(dropped), WindowPlacement::Report::Follow) << c.why;
        EXPECT_EQ(placement.follow(dropped, desktop), std::nullopt) << c.why;
        EXPECT_EQ(placement.logical(), dropped) << c.why;
        EXPECT_NE(placement.request(moved, desktop), std::nullopt) << c.why << ": a place that was granted is refused";
    }
}

TEST(WindowPlacement, AStripTheWindowManagerPushesInFromItsEdgeGrowsToWhatItKeepsShapedToTheStripAtTheEdge) {
    // As xfwm4 keeps 29 pixels of any window on screen: a 3-pixel one 26 pixels off the edge.
    struct Case {
        const char* edge;
        Rect hidden;
        Rect pushedIn;
        ShownPart flush;
    };
    const Case cases[] = {
        {"right", {1917, 300, 360, 225}, {1891, 300, 3, 225}, {{1891, 300, 29, 225}, {26, 0}, Rect{26, 0, 3, 225}}},
        {"left", {-357, 300, 360, 225}, {26, 300, 3, 225}, {{0, 300, 29, 225}, {-357, 0}, Rect{0, 0, 3, 225}}},
        {"top", {780, -222, 360, 225}, {780, 26, 360, 3}, {{780, 0, 360, 29}, {0, -222}, Rect{0, 0, 360, 3}}},
    };
    for (const Case& c : cases) {
        WindowPlacement placement(centred);
        placement.mapped(centred);
        placement.settled();
        placement.asked(placement.request(c.hidden, desktop)->real);
        ASSERT_EQ(placement.reported(c.pushedIn), WindowPlacement::Report::Wait) << c.edge;
        EXPECT_EQ(placement.follow(c.pushedIn, desktop), c.flush) << c.edge << ": the strip asked for at the edge";
        EXPECT_EQ(placement.logical(), c.hidden) << c.edge << ": the handlers still see the window hidden there";
        placement.asked(c.flush.real);
        EXPECT_EQ(placement.reported(c.flush.real), WindowPlacement::Report::Answered) << c.edge;
        EXPECT_EQ(placement.request(centred, desktop), (ShownPart{centred, {0, 0}})) << c.edge << ": shown whole";
        EXPECT_EQ(placement.request(c.hidden, desktop), c.flush) << c.edge << ": hidden again, flush at once";
    }
}

TEST(ScreenReach, AnEdgeOfTheWorkAreaThatAWholeWindowWasPutAtIsTheEdgeUntilAWindowGoesPastIt) {
    const Rect screen = desktop;
    struct Step {
        const char* what;
        Rect workArea;
        Rect placed;
        Rect reach;
    };
    // One reach through the steps, in order.
    const Step steps[] = {
        {"in the middle", {0, 32, 1920, 1048}, centred, screen},
        {"below the top bar", {0, 32, 1920, 1048}, {780, 32, 360, 225}, {0, 32, 1920, 1048}},
        {"at the screen's left edge", {0, 32, 1920, 1048}, {0, 300, 360, 225}, {0, 32, 1920, 1048}},
        {"past the top bar", {0, 32, 1920, 1048}, {780, 10, 360, 225}, screen},
        {"at the top bar of no panel", screen, {780, 32, 360, 225}, screen},
        {"beside a dock at the left", {64, 0, 1856, 1080}, {64, 300, 360, 225}, {64, 0, 1856, 1080}},
        {"against a panel at the right", {64, 0, 1816, 1080}, {1520, 300, 360, 225}, {64, 0, 1816, 1080}},
        {"over the dock", {64, 0, 1816, 1080}, {20, 300, 360, 225}, {0, 0, 1880, 1080}},
        {"over the right panel", {64, 0, 1816, 1080}, {1540, 300, 360, 225}, screen},
    };
    ScreenReach reach;
    for (const Step& step : steps) {
        reach.placed(step.placed, screen, step.workArea);
        EXPECT_EQ(reach.area(screen), step.reach) << step.what;
    }
}

TEST(ScreenReach, IsFoundForEachMonitorOnItsOwn) {
    const Rect left{0, 0, 1920, 1080};
    const Rect right{1920, 0, 1920, 1080};
    ScreenReach reach;
    reach.placed({2700, 32, 360, 225}, right, {1920, 32, 1920, 1048});
    EXPECT_EQ(reach.area(right), (Rect{1920, 32, 1920, 1048})) << "below the top bar on its monitor";
    EXPECT_EQ(reach.area(left), left) << "the other monitor has no bar";
    reach.placed({0, 300, 360, 225}, left, left);
    EXPECT_EQ(reach.area(right), (Rect{1920, 32, 1920, 1048})) << "a place on another monitor changes nothing here";
}

TEST(ScreenReach, AWindowHangingOverAnEdgeWhereAPanelIsGoesAlongThePanelsEdgeFromThenOn) {
    const Rect screen = desktop;
    struct Case {
        const char* what;
        Rect workArea;
        Rect window;
        Point by;
        Rect reach;
    };
    const Case cases[] = {
        {"behind a top panel", {0, 30, 1920, 1050}, {780, -222, 360, 225}, {0, 30}, {0, 30, 1920, 1050}},
        {"behind a left panel", {30, 0, 1890, 1080}, {-357, 427, 360, 225}, {30, 0}, {30, 0, 1890, 1080}},
        {"behind a right panel", {0, 0, 1890, 1080}, {1917, 427, 360, 225}, {-30, 0}, {0, 0, 1890, 1080}},
        {"behind an edge with no panel", {0, 0, 1920, 1048}, {780, -222, 360, 225}, {0, 0}, screen},
        {"behind the left edge, the panel at the top", {0, 30, 1920, 1050}, {-357, 427, 360, 225}, {0, 0}, screen},
        {"on screen below a top panel", {0, 30, 1920, 1050}, {780, 0, 360, 225}, {0, 0}, screen},
        {"wholly beyond the top", {0, 30, 1920, 1050}, {780, -300, 360, 225}, {0, 0}, screen},
    };
    for (const Case& c : cases) {
        ScreenReach reach;
        EXPECT_EQ(reach.alongPanel(c.window, screen, c.workArea), c.by) << c.what;
        EXPECT_EQ(reach.area(screen), c.reach) << c.what;
        EXPECT_EQ(reach.alongPanel({c.window.left + c.by.x, c.window.top + c.by.y, 360, 225}, screen, c.workArea),
                  (Point{0, 0}))
            << c.what << ": once along the panel, it stays there";
    }
}

TEST(PointerBesideReach, OnAPanelOnlyTheRealWindowIsTheWindowAndAPointNotOnItIsSeenJustBeyondIt) {
    const Rect reach{0, 32, 1920, 1048};
    const Rect hidden{780, -190, 360, 225};  // its strip at rows 32 to 34
    const Rect strip{780, 32, 360, 3};
    struct Case {
        const char* where;
        Point at;
        bool beyond;
        Point seen;  // by the handlers, when beyond the reach
    };
    const Case cases[] = {
        {"on the top bar above the strip", {900, 10}, true, {900, 36}},
        {"on the top bar's first row above the strip", {900, 31}, true, {900, 36}},
        {"on the strip", {900, 33}, false, {900, 33}},
        {"on the top bar beside the window", {100, 10}, true, {100, 10}},
        {"below the strip", {900, 300}, false, {900, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beyondReach(c.at, strip, reach), c.beyond) << c.where;
        if (c.beyond) {
            EXPECT_EQ(awayFrom(hidden, c.at), c.seen) << c.where;
        }
    }
    EXPECT_FALSE(beyondReach({900, 10}, {780, 0, 360, 225}, reach)) << "a window put over the bar is the window there";
    EXPECT_EQ(awayFrom(hidden, {1140, 0}), (Point{1141, 0})) << "the column past the window counts as over it";
}

}  // namespace
}  // namespace qc
