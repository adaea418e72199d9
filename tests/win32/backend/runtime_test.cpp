// The Win32 runtime: events reach their bindings, destruction is queued, the
// window follows the system's moves and stays behind when shown again, the
// hidden view fetches its page once the window shows, Tab follows the form's
// stops, the tray icon comes back with a new shell, and a read is waited for with the window served, no handler run and
// a close honoured. The edit boxes are in edit_box_test.cpp.

#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/win32/edit_box.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_runtime.h"
#include "tests/win32/backend/recording_form.h"
#include "tests/win32/backend/shell_icon.h"
#include "tests/net/loopback_server.h"

namespace qc::win32 {
namespace {

using testbed::pumpFor;
using testbed::becomesWithin5s;
using testbed::RecordingForm;
using testbed::shellHoldsIcon;
using testbed::testServer;
using testbed::trayMessage;

TEST(Events, MouseClickTickMenuAndTrayMessagesReachTheirBindings) {
    RecordingForm built;
    for (UnitName unit : {unit::透明标签1, unit::广告标签, unit::编辑框1}) {
        HWND control = built.unit(unit);
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(8, 6));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(8, 6));
        SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 6));
    }
    for (UnitName button : {unit::图形按钮1, unit::关闭, unit::最小化}) built.click(button);
    for (WPARAM item = 1; item <= built.form.menu.items.size(); ++item) {
        SendMessageW(built.runtime.window(), WM_COMMAND, item, 0);
    }
    SendMessageW(built.runtime.window(), trayMessage, 0, MAKELPARAM(WM_CONTEXTMENU, 1));
    pumpFor(250);  // two ticks of 时钟1

    for (const Binding& binding : built.form.bindings) {
        if (binding.event == Event::Created) continue;
        EXPECT_TRUE(built.saw(binding.source.key, binding.event))
            << "no event reached the binding of " << binding.source.key << " #" << static_cast<int>(binding.event);
    }
    EXPECT_FALSE(built.saw(std::string(unit::时钟2), Event::Tick)) << "时钟2 of interval 0 ticked";
}

TEST(Events, TrayNotificationsGiveTheirCodesAndNothingElse) {
    RecordingForm built;
    // A left click's release comes with a selection: one show. A right click
    // comes as its release and then the context menu: one menu. Enter or
    // Space on the focused icon selects it: it shows the window as a click does.
    const UINT notifications[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT, WM_LBUTTONDBLCLK,
                                  WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, NIN_KEYSELECT, NIN_SELECT};
    for (const UINT notification : notifications) {
        SendMessageW(built.runtime.window(), trayMessage, 0, MAKELPARAM(notification, 1));
    }
    EXPECT_EQ(built.trayCodes, (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST(Events, AReleaseOutsideAPressedButtonClicksNothing) {
    RecordingForm built;
    HWND button = built.unit(unit::图形按钮1);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, -40));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, -40));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));  // no press of its own
    EXPECT_FALSE(built.saw(std::string(unit::图形按钮1), Event::Clicked));
}

TEST(Window, DestructionIsQueuedAndEndsEverything) {
    RecordingForm built;
    HWND window = built.runtime.window();
    built.runtime.destroyWindow();
    EXPECT_TRUE(built.runtime.windowExists()) << "destroyed before the handler returned";
    built.runtime.processPendingEvents();
    EXPECT_FALSE(built.runtime.windowExists());
    EXPECT_FALSE(IsWindow(window));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the message loop would go on";
}

// Windows applies the program's own moves at once and reports nothing more
// of them; a move of its own (a snap, a change of screens) is reported alone.
TEST(Window, APlaceTheSystemGivesIsFollowedAtOnceAndRefusesNoEarlierPlace) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    pumpFor(WindowPlacement::firstPlacementMs + 100);
    const Rect earlier{200, 200, 360, 225};
    built.runtime.moveWindow({earlier.left, earlier.top, {}, {}});
    pumpFor(WindowPlacement::unansweredMs + 100);
    SetWindowPos(built.runtime.window(), nullptr, 600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(built.runtime.windowRect(), (Rect{600, 300, 360, 225})) << "not followed at once";
    pumpFor(WindowPlacement::unansweredMs + 100);
    built.runtime.moveWindow({earlier.left, earlier.top, {}, {}});
    RECT real{};
    GetWindowRect(built.runtime.window(), &real);
    EXPECT_EQ((Rect{real.left, real.top, real.right - real.left, real.bottom - real.top}), earlier)
        << "the place the program had before was refused";
}

TEST(Window, ShowingAShownWindowLeavesAnotherOneInFront) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    pumpFor(100);
    HWND other = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    pumpFor(100);
    ASSERT_EQ(GetForegroundWindow(), other);
    built.runtime.setWindowVisible(true);
    pumpFor(100);
    EXPECT_EQ(GetForegroundWindow(), other) << "the shown window came to the front";
    DestroyWindow(other);
}

// Answers the fatal-error box from another thread and gives back its text.
std::wstring answerBoxCaptioned(const wchar_t* caption) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (HWND box = FindWindowW(nullptr, caption)) {
            wchar_t text[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 256);  // a message box's text control
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        Sleep(10);
    }
    return L"(no box)";
}

TEST(Window, AFormThatCannotBeBuiltEndsWithTheFatalErrorBox) {
    Win32Runtime runtime{testServer};
    Widget widget{runtime, testServer};
    Form form = makeForm(widget);
    for (UnitDefinition& unit : form.units) {
        if (auto* button = std::get_if<PictureButtonSettings>(&unit.settings)) button->normalPicture = "broken";
    }
    bool created = false;
    form.bindings = {{{EventSource::Kind::Window, {}}, Event::Created, [&](const EventArgs&) { created = true; }}};
    std::wstring shown;
    std::thread answer([&] { shown = answerBoxCaptioned(toWide("错误"_gbk).c_str()); });
    EXPECT_EQ(runtime.run(form), -1);
    answer.join();
    EXPECT_EQ(shown, toWide("运行时出错!\n\n错误信息：载入启动窗口失败"_gbk));
    EXPECT_FALSE(created) << "the created event was raised for a window that was not built";
}

TEST(Window, OnlyAVisibleMenuIsAMenuBar) {
    for (const bool visible : {false, true}) {
        Win32Runtime runtime{testServer};
        Widget widget{runtime, testServer};
        Form form = makeForm(widget);
        form.menu.visible = visible;
        runtime.build(form);
        HMENU bar = GetMenu(runtime.window());
        EXPECT_EQ(bar != nullptr, visible) << "the form's hidden tray menu is never a menu bar";
        if (!bar) continue;
        ASSERT_EQ(GetMenuItemCount(bar), 1);
        wchar_t caption[32] = {};
        GetMenuStringW(bar, 0, caption, 32, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(caption), toWide("托盘菜单"_gbk));
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), static_cast<int>(form.menu.items.size()));
    }
}

// Tab goes along the form's tab stops, the off-window boxes among them, the
// last leading to the first; Shift+Tab goes back.
TEST(Keys, TabMovesTheFocusAlongTheFormsTabStops) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    std::vector<HWND> stops;
    for (const UnitDefinition& definition : built.form.units) {
        if (definition.tabStop) stops.push_back(built.unit(definition.name));
    }
    const auto holdShift = [](bool held) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    const auto pressTab = [&holdShift](bool shift) {
        holdShift(shift);
        SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    };
    SetFocus(stops.back());
    pressTab(false);
    EXPECT_EQ(GetFocus(), stops.front()) << "the last stop does not lead to the first";
    for (std::size_t stop = 1; stop < stops.size(); ++stop) {
        pressTab(false);
        EXPECT_EQ(GetFocus(), stops[stop]) << "Tab from stop " << stop - 1;
    }
    pressTab(true);
    EXPECT_EQ(GetFocus(), stops[stops.size() - 2]) << "Shift+Tab";
    holdShift(false);  // released again for the tests that follow
}

// Given while the window is hidden, the focus waits for the window to show:
// meanwhile the hidden window does not become the active one, which takes the keys.
TEST(Keys, AFocusGivenWhileHiddenIsTakenWhenTheWindowShows) {
    RecordingForm built;
    built.runtime.giveFocus(unit::编辑框2);
    const HWND box = built.unit(unit::编辑框2);
    EXPECT_NE(GetActiveWindow(), built.runtime.window());
    EXPECT_NE(GetFocus(), box);
    built.runtime.showIfStillThere();
    EXPECT_EQ(GetFocus(), box);
}

// The page is asked for when the start-up sets it, before the window shows,
// and on a thread of its own: the start-up does not wait for it.
TEST(HiddenView, APageIsFetchedAsSoonAsItIsSet) {
    test::LoopbackServer server({{"/background", test::httpAnswer(200, "<html></html>")}});
    RecordingForm built;
    built.runtime.setHtmlAddress(unit::超文本浏览框1, server.url("/background"));
    for (int poll = 0; poll < 150 && server.requests().empty(); ++poll) Sleep(20);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(IsWindowVisible(built.runtime.window()));
}

// A shell that starts anew has none of the icons of the one before, and
// tells every window so with TaskbarCreated.
TEST(Tray, TheIconComesBackWhenTheShellStartsAnew) {
    RecordingForm built;
    HWND window = built.runtime.window();
    built.runtime.setTrayIcon(ByteSet{std::string(assets::programIcon())}, "晴窗拾句"_gbk);
    ASSERT_TRUE(becomesWithin5s([window] { return shellHoldsIcon(window); })) << "the icon never showed";
    NOTIFYICONDATAW lost{};
    lost.cbSize = sizeof lost;
    lost.hWnd = window;
    lost.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
    PostMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(becomesWithin5s([window] { return shellHoldsIcon(window); }))
        << "the icon did not come back: the user has no tray menu and no way to show a hidden window";
}

TEST(Labels, ACaptionShowsOnOneLine) {
    RecordingForm built;
    built.runtime.setLabelCaption(unit::广告标签, "栖云阁\r\n推荐\n"_gbk);
    wchar_t shown[64] = {};
    GetWindowTextW(built.unit(unit::广告标签), shown, 64);
    EXPECT_EQ(std::wstring(shown), toWide("栖云阁推荐"_gbk));
}

TEST(Labels, AShorterCaptionLeavesNoTraceOfTheLongerOne) {
    RecordingForm built;
    HWND window = built.runtime.window();
    ShowWindow(window, SW_SHOW);
    built.runtime.setLabelWidth(unit::广告标签, 120);
    built.runtime.setLabelCaption(unit::广告标签, "栖云阁好书推荐"_gbk);
    UpdateWindow(window);
    built.runtime.setLabelCaption(unit::广告标签, "栖"_gbk);
    UpdateWindow(window);
    // Right of the one character that is left, the label shows the window's blue alone.
    HDC dc = GetDC(window);
    int strays = 0;
    for (int x = 176 + 20; x < 176 + 120; ++x) {
        for (int y = 3; y < 27; ++y) strays += GetPixel(dc, x, y) != RGB(57, 164, 220);
    }
    ReleaseDC(window, dc);
    EXPECT_EQ(strays, 0) << "pixels of the old caption remain";
}

// Every mouse move over the advertisement underlines it again. Only the first
// may repaint anything: a repaint of the label, or of the window under it,
// is what a screenshot catches blank.
TEST(Labels, UnderliningAnUnderlinedLabelRepaintsNothing) {
    RecordingForm built;
    HWND window = built.runtime.window();
    HWND label = built.unit(unit::广告标签);
    ShowWindow(window, SW_SHOW);
    built.runtime.setLabelCaption(unit::广告标签, "栖云阁好书推荐"_gbk);
    built.runtime.setFontUnderline(unit::广告标签, true);
    UpdateWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    int repaints = 0;
    for (int move = 0; move < 100; ++move) {
        built.runtime.setFontUnderline(unit::广告标签, true);
        repaints += GetUpdateRect(label, nullptr, FALSE) || GetUpdateRect(window, nullptr, FALSE);
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    EXPECT_EQ(repaints, 0) << "moves that changed nothing asked for a repaint";
}

// A read waited for while input arrives: the input is dropped, not replayed.
TEST(Waiting, InputDuringAReadRunsNoHandlerAndIsNotReplayed) {
    test::Answer slow;
    slow.trickle = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nquote";
    slow.pause = std::chrono::milliseconds(400);
    slow.repeat = 1;
    test::LoopbackServer server({{"/slow", slow}});
    RecordingForm built;
    built.postClick(unit::图形按钮1);
    built.postClick(unit::最小化);
    SendMessageW(built.runtime.window(), trayMessage, 0, MAKELPARAM(WM_LBUTTONUP, 1));
    PostMessageW(built.runtime.window(), trayMessage, 0, MAKELPARAM(WM_LBUTTONUP, 1));
    built.log.clear();
    built.trayCodes.clear();

    EXPECT_EQ(built.runtime.httpRead(server.url("/slow"), 1024).bytes, "quote");
    EXPECT_TRUE(built.runtime.windowExists());
    pumpFor(150);
    std::erase_if(built.log, [](const auto& entry) { return entry.second == Event::Tick; });
    EXPECT_TRUE(built.log.empty()) << built.log.size() << " handlers ran for input during the read";
}

// Esc, a close, 关闭 and 退出 end the program at once, abandoning the read.
TEST(Waiting, ACloseDuringAReadEndsTheProgramAtOnce) {
    const std::pair<const char*, std::function<void(RecordingForm&)>> closes[] = {
        {"close", [](RecordingForm& built) { PostMessageW(built.runtime.window(), WM_CLOSE, 0, 0); }},
        {"Esc", [](RecordingForm& built) { PostMessageW(built.unit(unit::编辑框1), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"关闭", [](RecordingForm& built) { built.postClick(unit::关闭); }},
        {"退出", [](RecordingForm& built) { PostMessageW(built.runtime.window(), WM_COMMAND, 5, 0); }},
    };
    test::Answer silent;
    silent.holdOpen = true;
    test::LoopbackServer server({{"/silent", silent}});
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        RecordingForm built;
        close(built);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(built.runtime.httpRead(server.url("/silent"), 1024).bytes, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
            << "the read was waited for";
        EXPECT_FALSE(built.runtime.windowExists());
        EXPECT_TRUE(built.log.empty()) << "a handler ran for the close";
        EXPECT_TRUE(built.runtime.isOnline()) << "no offline message without a window";
    }
}

// A quote server that is a folder is waited for as a web server is, and left as one.
TEST(Waiting, ACloseDuringAFolderReadEndsTheProgram) {
    RecordingForm built;
    PostMessageW(built.runtime.window(), WM_CLOSE, 0, 0);
    // Whether the close comes before the read ends or after it, the program ends.
    EXPECT_EQ(built.runtime.httpRead("file:///C:/qingchuang/www/yulu/c/1.txt", 1024).bytes, "");
    pumpFor(100);
    EXPECT_FALSE(built.runtime.windowExists());
}

}  // namespace
}  // namespace qc::win32
