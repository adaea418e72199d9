/*
 * Raises tray codes, menu selections and button clicks, then compares the runtime's log and
 * visibility. Menu items and window buttons lead to the same few calls, and hiding is kept apart
 * from ending the program.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

using Log = std::vector<std::string>;

class TrayTest : public WidgetTest {};

// Code 1 calls show even if the window is already visible, and code 3 opens the menu without
// changing visibility. Codes 2 and 7 stand for those that do nothing.
TEST_F(TrayTest, AContextMenuRequestPopsUpTheMenuAndAClickShowsTheWindow) {
    struct Case {
        int code;
        bool visibleBefore;
        Log calls;
        bool visibleAfter;
    };
    const Case cases[] = {
        {1, false, {"show"}, true},   {1, true, {"show"}, true},   {2, false, {}, false},
        {2, true, {}, true},          {3, false, {"popup"}, false}, {3, true, {"popup"}, true},
        {7, false, {}, false},        {7, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.visibleBefore ? ", visible" : ", hidden"));
        runtime.log.clear();
        runtime.visible = c.visibleBefore;
        trayEvent(c.code);
        EXPECT_EQ(runtime.log, c.calls);
        EXPECT_EQ(runtime.visible, c.visibleAfter);
    }
}

TEST_F(TrayTest, MenuItemsAndWindowButtonsDoWhatTheySay) {
    struct Case {
        const char* what;
        std::function<void()> act;
        Log calls;
    };
    const Case cases[] = {
        {"显示语录", [this] { select("显示语录"); }, {"show"}},
        {"隐藏语录", [this] { select("隐藏语录"); }, {"hide"}},
        {"晴窗拾句官网", [this] { select("晴窗拾句官网"); }, {"open http://quotes.test/"}},
        {"退出", [this] { select("退出"); }, {"destroy"}},
        {"最小化", [this] { click(unit::最小化); }, {"hide"}},
        {"关闭", [this] { click(unit::关闭); }, {"destroy"}},
    };
    // The message loop is not run between rows, so the "destroy" logged by one row does not keep
    // the next ones from working.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.log.clear();
        c.act();
        EXPECT_EQ(runtime.log, c.calls);
    }
}

TEST_F(TrayTest, TheVersionItemDoesNothing) {
    EXPECT_FALSE(isBound(menuItem("当前版本v1.0"), Event::Selected));
}

// The tray icon must outlive the hiding, because its menu is then the way to show the window again
// or to exit.
TEST_F(TrayTest, HidingKeepsTheProgramAndExitEndsItEvenWhileHidden) {
    start();
    select("隐藏语录");
    runtime.runMessageLoopOnce();
    EXPECT_FALSE(runtime.destroyed());
    EXPECT_TRUE(runtime.trayIcon);
    select("退出");
    runtime.runMessageLoopOnce();
    EXPECT_TRUE(runtime.destroyed());
}

}  // namespace
}  // namespace qc::test
