/*
 * Sets the fake's window and cursor, raises mouse or timer events on the widget's units, and reads
 * the resulting window moves back from the log. Mouse events drive a drag whose state, a flag and
 * the last cursor position, lives in widget.drag and is shared by both handles. Timer ticks drive
 * the hiding at the screen edges, which looks at the window and cursor alone and leaves a 3-pixel
 * strip in view.
 */
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

using Log = std::vector<std::string>;

class DragTest : public WidgetTest {
protected:
    void press(UnitName handle) { raise(unitNamed(handle), Event::LeftDown); }
    void moveMouse(UnitName handle) { raise(unitNamed(handle), Event::MouseMoved); }
    void release(UnitName handle) { raise(unitNamed(handle), Event::LeftUp); }
    void tick() { raise(unitNamed(unit::时钟1), Event::Tick); }
    Log moves() const { return logOf("move"); }
};

// A press does not record the cursor, so the first move is measured from the initial (0, 0): left
// = 100 + 30 and top = 200 + 40.
TEST_F(DragTest, TheFirstDragMeasuresFromTheOrigin) {
    runtime.window = {100, 200, 360, 225};
    runtime.cursor = {30, 40};
    press(unit::透明标签1);
    moveMouse(unit::透明标签1);
    EXPECT_EQ(moves(), Log{"move left=130 top=240 width=360 height=225"});
}

// The position is read again once the window has moved. The second move therefore counts from (35,
// 45), giving left = 100 + 5 and top = 200 + 10; a position recorded before the move would add the
// same distance twice.
TEST_F(DragTest, TheCursorIsRecordedAfterTheMove) {
    runtime.window = {100, 200, 360, 225};
    runtime.afterCall = [this](const std::string& entry) {
        if (entry.starts_with("move")) {
            runtime.cursor = {35, 45};  // the mouse went on while the window moved
        }
    };
    press(unit::编辑框1);
    moveMouse(unit::编辑框1);
    EXPECT_EQ(widget.drag.lastCursorX, 35);
    EXPECT_EQ(widget.drag.lastCursorY, 45);
    runtime.afterCall = nullptr;
    runtime.cursor = {40, 55};
    moveMouse(unit::编辑框1);
    EXPECT_EQ(moves().back(), "move left=105 top=210 width=360 height=225");
}

// Since a press records nothing, these idle moves are what give a later drag its starting point
// and keep the window from jumping.
TEST_F(DragTest, WithoutAPressAMoveOnlyRecordsTheCursor) {
    runtime.cursor = {30, 40};
    moveMouse(unit::透明标签1);
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(widget.drag.lastCursorX, 30);
    EXPECT_EQ(widget.drag.lastCursorY, 40);
}

// The fixture is kept across all four pairs, so a drag left running by one pair would show up as
// an extra move in a later one.
TEST_F(DragTest, BothHandlesShareOneDrag) {
    const UnitName handles[] = {unit::透明标签1, unit::编辑框1};
    for (const UnitName pressed : handles) {
        for (const UnitName other : handles) {
            SCOPED_TRACE("pressed on " + std::string(pressed) + ", then " + std::string(other));
            runtime.log.clear();
            press(pressed);
            runtime.cursor.x += 10;
            moveMouse(other);
            EXPECT_EQ(moves().size(), 1U);
            release(other);
            runtime.cursor.x += 10;
            moveMouse(pressed);
            EXPECT_EQ(moves().size(), 1U) << "the release ended the drag";
        }
    }
}

TEST_F(DragTest, PressingTheQuotationHidesItsCaretBeforeDragging) {
    // Stays empty if the caret is never hidden, which keeps that failure apart from a recorded 0.
    std::optional<int> draggingWhenHidden;
    runtime.afterCall = [&](const std::string& entry) {
        if (entry == "hideCaret 编辑框1") {
            draggingWhenHidden = widget.drag.dragging;
        }
    };
    press(unit::编辑框1);
    EXPECT_EQ(draggingWhenHidden, 0);
    EXPECT_EQ(widget.drag.dragging, 1);
}

TEST_F(DragTest, PressingTheTitleLeavesTheCaretAlone) {
    press(unit::透明标签1);
    EXPECT_FALSE(runtime.unit(unit::编辑框1).caretHidden);
    EXPECT_EQ(widget.drag.dragging, 1);
}

TEST_F(DragTest, TheSecondPressOfADoubleClickStartsNoDrag) {
    EXPECT_FALSE(isBound(unitNamed(unit::透明标签1), Event::DoubleClick));
    raise(unitNamed(unit::编辑框1), Event::DoubleClick);
    EXPECT_EQ(widget.drag.dragging, 0);
}

// Left is tested before right and right before top, and a tick makes at most one move. Hiding uses
// the window's own size: 3 - 360 = -357, 3 - 500 = -497, 3 - 225 = -222. At the right the strip is
// fixed at 1917, hit once left + width reaches 1920, and the reveal goes to 1560 for any width.
// The cursor counts as over with both ends included, so at left -357 column 3 is over and column 4
// is away. An already hidden window is moved to the same place again.
TEST_F(DragTest, AutoHideMovesOneCoordinateByTheFirstMatchingRule) {
    struct Case {
        const char* what;
        Rect window;
        Point cursor;
        std::optional<std::string> move;
    };
    constexpr int W = 360;
    constexpr int H = 225;
    const Case cases[] = {
        {"idle, cursor away", {500, 300, W, H}, {10, 10}, {}},
        {"idle, cursor over", {500, 300, W, H}, {600, 400}, {}},
        {"left exactly 0", {0, 300, W, H}, {900, 900}, "move left=-357"},
        {"across the top-left corner hides left only", {-20, -30, W, H}, {900, 900}, "move left=-357"},
        {"across the top-right corner hides right only", {1700, -10, W, H}, {100, 900}, "move left=1917"},
        {"touching the right edge", {1560, 300, W, H}, {100, 100}, "move left=1917"},
        {"wholly right of the screen", {2500, 300, W, H}, {100, 100}, "move left=1917"},
        {"top exactly 0", {500, 0, W, H}, {100, 900}, "move top=-222"},
        {"the bottom edge never hides", {500, 1000, W, H}, {100, 100}, {}},
        {"hidden left, width taken as it is", {-20, 300, 500, H}, {900, 900}, "move left=-497"},
        {"past the left, cursor over", {-50, 300, W, H}, {10, 350}, "move left=0"},
        {"past the top, cursor over", {500, -40, W, H}, {600, 50}, "move top=0"},
        {"past the right, cursor over", {1700, 300, W, H}, {1800, 350}, {}},
        {"revealed at the left keeps its top", {-357, -30, W, H}, {1, 0}, "move left=0"},
        {"revealed at the right", {1917, 300, W, H}, {1918, 350}, "move left=1560"},
        {"revealed at the right whatever the width", {1917, 300, 500, H}, {1918, 350}, "move left=1560"},
        {"only the exact right strip reveals", {1918, 300, W, H}, {1919, 350}, {}},
        {"revealed at the top", {500, -222, W, H}, {600, 2}, "move top=0"},
        {"cursor on the column L+W counts as over", {-357, 300, W, H}, {3, 525}, "move left=0"},
        {"cursor on the window's top-left pixel counts as over", {-357, 300, W, H}, {-357, 300}, "move left=0"},
        {"one past L+W is away", {-357, 300, W, H}, {4, 400}, "move left=-357"},
        {"one past T+H is away", {-357, 300, W, H}, {1, 526}, "move left=-357"},
        {"one before T is away", {500, -222, W, H}, {600, -223}, "move top=-222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.log.clear();
        runtime.window = c.window;
        runtime.cursor = c.cursor;
        tick();
        EXPECT_EQ(moves(), c.move ? Log{*c.move} : Log{});
    }
}

TEST_F(DragTest, AwayFromTheEdgesATickDoesNotAskForTheCursor) {
    runtime.window = {500, 300, 360, 225};
    tick();
    // The counter runs on through the test: it must stay at 0 here and reach 1 after the tick at
    // the left edge.
    EXPECT_EQ(runtime.cursorReads, 0);
    runtime.window = {0, 300, 360, 225};
    tick();
    EXPECT_EQ(runtime.cursorReads, 1);
}

// The first tick matches the exact 1917 strip. After it the window touches the right edge (1560 +
// 360 = 1920), but with the cursor over it the right rule makes no move, so the top rule gets its
// turn.
TEST_F(DragTest, AWindowHiddenRightAboveTheTopIsRevealedInTwoTicks) {
    runtime.window = {1917, -222, 360, 225};
    runtime.cursor = {1918, 1};
    tick();
    tick();
    EXPECT_EQ(moves(), (Log{"move left=1560", "move top=0"}));
}

TEST_F(DragTest, PastTheRightItWaitsForTheCursorToLeave) {
    runtime.window = {1700, 300, 360, 225};
    runtime.cursor = {1800, 350};
    tick();
    EXPECT_TRUE(moves().empty());
    runtime.cursor = {100, 350};
    tick();
    EXPECT_EQ(moves(), Log{"move left=1917"});
}

// Unlike at the right, a window at left 0 with the cursor over it still matches the left rule,
// which moves it to 0 again and keeps the top rule from being reached.
TEST_F(DragTest, AcrossTheTopLeftCornerTheTopNeverChanges) {
    runtime.window = {-20, -30, 360, 225};
    runtime.cursor = {900, 900};
    tick();  // hides left
    runtime.cursor = {1, 0};
    tick();  // reveals left
    tick();  // still over: left again, never top
    EXPECT_EQ(moves(), (Log{"move left=-357", "move left=0", "move left=0"}));
    EXPECT_EQ(runtime.window.top, -30);
}

// Left + width would be INT_MAX + INT_MAX here, so the edge tests need a type wider than int. In
// the drag, INT_MIN plus a cursor change of INT_MIN has to stop at INT_MIN; a wrapped sum would
// give 0.
TEST_F(DragTest, ExtremePositionsDoNotOverflow) {
    runtime.window = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    runtime.cursor = {INT_MIN, INT_MIN};
    tick();
    EXPECT_EQ(moves(), Log{"move left=1917"});
    runtime.window = {INT_MIN, 0, INT_MAX, 225};
    press(unit::透明标签1);
    runtime.cursor = {INT_MIN, 0};
    moveMouse(unit::透明标签1);
    EXPECT_EQ(runtime.window.left, INT_MIN);
}

}  // namespace
}  // namespace qc::test
