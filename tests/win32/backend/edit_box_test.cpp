// The edit boxes on the Win32 runtime. Off-window boxes keep their text
// outside their controls, whatever brings the focus to them, and take no
// typing. The quotation box shows a text at the 64 KiB cap at once, wrapped
// at its width as an EDIT wraps it, white on blue, and takes the focus and
// the mouse on a press, as an EDIT does.

#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "runtime/gbk.h"
#include "runtime/text.h"
#include "runtime/win32/edit_box.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_runtime.h"
#include "tests/net/loopback_server.h"
#include "tests/win32/backend/recording_form.h"

namespace qc::win32 {
namespace {

using testbed::pumpFor;
using testbed::RecordingForm;

constexpr std::size_t quotationCap = 64 * 1024;
constexpr COLORREF skyBlue = RGB(0x39, 0xA4, 0xDC);

void holdKey(int key, bool held) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

void pressTab(bool shift) {
    holdKey(VK_SHIFT, shift);
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    holdKey(VK_SHIFT, false);
}

Text numberList(int count) {
    Text list;
    for (int number = 1; number <= count; ++number) list += (number > 1 ? "," : "") + std::to_string(number);
    return list;
}

TEST(OffWindowBoxes, KeepLongAndOddTextsWholeOutsideTheirControls) {
    RecordingForm built;
    const Text texts[] = {numberList(40000), "\x81\x20\xff\xfe", "12\r\n7,31\n", "", "晴窗拾句"_gbk};
    for (const Text& text : texts) {
        built.runtime.setContent(unit::语录编号, text);
        EXPECT_EQ(built.runtime.content(unit::语录编号), text);
        EXPECT_EQ(GetWindowTextLengthW(built.unit(unit::语录编号)), 0) << text.size() << " bytes went into the control";
    }
}

// Nobody sees the box, so nothing needs its text in the control; handing it
// over froze the window (Wine's EDIT: 10 000 numbers 10 s, 16 MiB for good).
TEST(OffWindowBoxes, TheFocusComingToOneHandsItsControlNoText) {
    const std::pair<const char*, std::function<void(RecordingForm&)>> ways[] = {
        {"given by the program", [](RecordingForm& built) { built.runtime.giveFocus(unit::语录编号); }},
        {"Tab from the box before it",
         [](RecordingForm& built) {
             built.runtime.giveFocus(unit::广告网址);
             pressTab(false);
         }},
        {"Shift+Tab four times from the draw count",
         [](RecordingForm& built) {
             built.runtime.giveFocus(unit::编辑框2);
             for (int press = 0; press < 4; ++press) pressTab(true);
         }},
    };
    const Text list = numberList(10000);
    for (const auto& [way, focus] : ways) {
        SCOPED_TRACE(way);
        RecordingForm built;
        built.runtime.showIfStillThere();
        built.runtime.setContent(unit::语录编号, list);
        focus(built);
        ASSERT_EQ(GetFocus(), built.unit(unit::语录编号)) << "the focus went elsewhere";
        EXPECT_EQ(GetWindowTextLengthW(built.unit(unit::语录编号)), 0) << "the list went into the control";
        built.runtime.giveFocus(unit::编辑框1);
        EXPECT_TRUE(built.runtime.content(unit::语录编号) == list) << "the list changed with the focus";
    }
}

// Their controls come once the window is on screen, each in its place among
// the units: the form's order, from the top.
TEST(OffWindowBoxes, GetTheirControlsOnceShownInTheFormsOrder) {
    RecordingForm built;
    const auto children = [&built] {
        std::vector<HWND> found;
        for (HWND child = GetWindow(built.runtime.window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            found.push_back(child);
        }
        return found;
    };
    std::size_t madeAtOnce = 0;
    for (const UnitDefinition& definition : built.form.units) {
        const bool offWindowBox = std::holds_alternative<EditBoxSettings>(definition.settings) && definition.offWindow;
        madeAtOnce += !offWindowBox && !std::holds_alternative<TimerSettings>(definition.settings);
    }
    built.runtime.setContent(unit::编辑框4, "waiting"_gbk);
    EXPECT_EQ(children().size(), madeAtOnce) << "off-window boxes' controls were made before the window showed";

    built.runtime.showIfStillThere();
    std::vector<HWND> inFormOrder;
    for (const UnitDefinition& definition : built.form.units) {
        if (!std::holds_alternative<TimerSettings>(definition.settings)) {
            inFormOrder.push_back(built.unit(definition.name));
        }
    }
    EXPECT_EQ(children(), inFormOrder);
    EXPECT_EQ(built.runtime.content(unit::编辑框4), "waiting"_gbk) << "the text given before the control was made";
}

// Counts the key presses that reach one window through the message queue.
struct KeysSeen {
    static inline HWND target = nullptr;
    static inline int presses = 0;
    HHOOK hook;

    explicit KeysSeen(HWND window) {
        target = window;
        presses = 0;
        hook = SetWindowsHookExW(WH_GETMESSAGE, &seen, nullptr, GetCurrentThreadId());
    }
    ~KeysSeen() { UnhookWindowsHookEx(hook); }
    static LRESULT CALLBACK seen(int code, WPARAM removed, LPARAM message) {
        const MSG& queued = *reinterpret_cast<const MSG*>(message);
        if (code == HC_ACTION && removed == PM_REMOVE && queued.hwnd == target && queued.message == WM_KEYDOWN) {
            ++presses;
        }
        return CallNextHookEx(nullptr, code, removed, message);
    }
};

// Real key presses, through the system's input queue, with Ctrl held for
// those that ask for it.
void type(const std::vector<std::pair<WORD, bool>>& keys) {
    std::vector<INPUT> inputs;
    const auto key = [&inputs](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const auto& [code, withCtrl] : keys) {
        if (withCtrl) key(VK_CONTROL, false);
        key(code, false);
        key(code, true);
        if (withCtrl) key(VK_CONTROL, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The start-up gives the draw count the focus: whatever is typed then goes
// to its control, and none of it may change the picks of a click.
TEST(OffWindowBoxes, TakeNoKeystrokesSoAClickStillMakesFortyFourPicks) {
    test::LoopbackServer server;  // its page for a missing file answers every read, the probe's too
    Win32Runtime runtime{server.url("/")};
    Widget widget{runtime, server.url("/")};
    const Form form = makeForm(widget);
    runtime.build(form);
    runtime.raiseCreated();
    runtime.showIfStillThere();
    HWND drawCount = runtime.unitHandle(unit::编辑框2);
    ASSERT_EQ(GetFocus(), drawCount) << "the start-up gave the draw count no focus";
    runtime.setClipboardText("9");
    {
        const KeysSeen seen(drawCount);
        type({{'9', false}, {'9', false}, {VK_END, false}, {VK_BACK, false}, {VK_HOME, false}, {VK_DELETE, false},
              {'V', true}, {VK_INSERT, false}, {'7', false}, {'X', true}});
        pumpFor(300);
        ASSERT_GT(KeysSeen::presses, 0) << "no key reached the box: nothing was tried";
    }
    EXPECT_EQ(runtime.content(unit::编辑框2), "44") << "typing reached the draw count";

    // Each pick writes 随机数 alike: a click's writes count its picks.
    std::uint64_t before = runtime.contentRevision(unit::随机数);
    pickNumber(widget);
    const std::uint64_t writesPerPick = runtime.contentRevision(unit::随机数) - before;
    before = runtime.contentRevision(unit::随机数);
    HWND next = runtime.unitHandle(unit::图形按钮1);
    SendMessageW(next, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(next, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    ASSERT_GT(writesPerPick, 0u);
    EXPECT_EQ((runtime.contentRevision(unit::随机数) - before) / writesPerPick, 44u) << "picks of one click";
    EXPECT_EQ(runtime.content(unit::编辑框1), "missing") << "the click did not go on to its read";

    runtime.destroyWindow();
    runtime.processPendingEvents();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// The quotation box's font in a screen DC, to measure what it shows.
struct BoxFont {
    HDC dc = GetDC(nullptr);
    HGDIOBJ before;
    explicit BoxFont(HWND box) : before(SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)))) {}
    ~BoxFont() {
        SelectObject(dc, before);
        ReleaseDC(nullptr, dc);
    }
    int width(std::wstring_view text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int lineHeight() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        return metrics.tmHeight;
    }
};

// Its text area: the box's width less the margins an EDIT gives the font.
constexpr int textWidth = 360 - 1 - 2;
constexpr int boxHeight = 170;

std::wstring_view withoutTrailingSpaces(std::wstring_view line) {
    while (!line.empty() && line.back() == L' ') line.remove_suffix(1);
    return line;
}

std::wstring joined(const std::vector<std::wstring>& lines) {
    std::wstring all;
    for (const std::wstring& line : lines) all += line;
    return all;
}

Text hanAtCap() {
    const Text verse = "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"_gbk;
    Text text;
    while (text.size() + verse.size() <= quotationCap) text += verse;
    return text;
}

// A freeze is seconds (Wine's EDIT took 4 to 43); the budget of 100 ms is the benchmark's.
TEST(QuoteBox, AQuotationAtTheCapShowsAtOnceInTheWholeLinesThatFit) {
    const std::pair<const char*, Text> quotations[] = {{"one word of 65 536 letters", Text(quotationCap, 'a')},
                                                       {"Han text", hanAtCap()}};
    for (const auto& [what, quotation] : quotations) {
        SCOPED_TRACE(what);
        RecordingForm built;
        built.runtime.showIfStillThere();
        HWND box = built.unit(unit::编辑框1);
        pumpFor(50);
        const auto start = std::chrono::steady_clock::now();
        built.runtime.setContent(unit::编辑框1, quotation);
        UpdateWindow(box);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the window froze";

        const BoxFont font(box);
        const std::vector<std::wstring> lines = built.editBox(unit::编辑框1).shownLines();
        const int wholeLines = boxHeight / font.lineHeight();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(wholeLines));
        EXPECT_TRUE(toWide(quotation).starts_with(joined(lines))) << "the lines are not the text's beginning";
        // Painted: white ink on every line, the window's blue alone below the last.
        HDC dc = GetDC(box);
        int white = 0;
        int strays = 0;
        for (int line = 0; line <= wholeLines; ++line) {
            int ink = 0;
            for (int y = line * font.lineHeight(); y < std::min(boxHeight, (line + 1) * font.lineHeight()); ++y) {
                for (int x = 0; x < 360; ++x) {
                    const COLORREF pixel = GetPixel(dc, x, y);
                    ink += pixel != skyBlue;
                    white += pixel == RGB(255, 255, 255);
                    strays += GetRValue(pixel) < 0x39 || GetGValue(pixel) < 0xA4 || GetBValue(pixel) < 0xDC;
                }
            }
            if (line < wholeLines) {
                EXPECT_GT(ink, 50) << "line " << line << " is not drawn";
            } else {
                EXPECT_EQ(ink, 0) << "a part of a line shows below the last whole one";
            }
        }
        EXPECT_GT(white, 50) << "the text is not white";
        EXPECT_EQ(strays, 0) << "colours other than white on the window's blue";
        ReleaseDC(box, dc);
    }
}

struct WrapCase {
    const char* what;
    Text text;
    // What else the lines show, beyond starting the text and fitting the box.
    std::function<void(const std::vector<std::wstring>&, const BoxFont&)> check;
};

TEST(QuoteBox, WrapsAtTheBoxsWidthAsAnEditDoes) {
    std::string words;
    for (int word = 0; word < 40; ++word) words += "lorem ipsum dolor sit amet, ";
    const WrapCase cases[] = {
        {"line feeds and CR LF break lines and do not show", "first\nsecond\r\nthird\n\nfifth"_gbk,
         [](const auto& lines, const BoxFont&) {
             EXPECT_EQ(lines, (std::vector<std::wstring>{L"first", L"second", L"third", L"", L"fifth"}));
         }},
        {"a tab shows as a space", "a\tb", [](const auto& lines, const BoxFont&) {
             EXPECT_EQ(lines, std::vector<std::wstring>{L"a b"});
         }},
        {"words wrap after their spaces", words, [](const auto& lines, const BoxFont& font) {
             for (std::size_t line = 0; line + 1 < lines.size(); ++line) {
                 EXPECT_TRUE(lines[line].ends_with(L' ') && lines[line + 1][0] != L' ') << "line " << line;
                 const std::wstring nextWord = lines[line + 1].substr(0, lines[line + 1].find(L' '));
                 EXPECT_GT(font.width(std::wstring(withoutTrailingSpaces(lines[line])) + L' ' + nextWord), textWidth)
                     << "line " << line << " had room for the next word";
             }
         }},
        {"a word wider than the box is cut where it fills it", Text(2000, 'w'),
         [](const auto& lines, const BoxFont& font) {
             for (const std::wstring& line : lines) EXPECT_GT(font.width(line + L"w"), textWidth);
         }},
        {"Han text wraps between any two characters, never before a comma or a stop", hanAtCap(),
         [](const auto& lines, const BoxFont& font) {
             const int character = font.width(L"春");
             for (const std::wstring& line : lines) {
                 EXPECT_NE(line[0], L'，');
                 EXPECT_NE(line[0], L'。');
                 // At most one character moved down with the punctuation after it.
                 EXPECT_GT(font.width(line) + 2 * character, textWidth) << "a line short of the width";
             }
         }},
    };
    RecordingForm built;
    HWND box = built.unit(unit::编辑框1);
    const BoxFont font(box);
    for (const WrapCase& wrap : cases) {
        SCOPED_TRACE(wrap.what);
        built.runtime.setContent(unit::编辑框1, wrap.text);
        EXPECT_EQ(built.runtime.content(unit::编辑框1), wrap.text) << "the box gives back another text";
        const std::vector<std::wstring> lines = built.editBox(unit::编辑框1).shownLines();
        ASSERT_FALSE(lines.empty());
        for (const std::wstring& line : lines) {
            EXPECT_LE(font.width(withoutTrailingSpaces(line)), textWidth) << "wider than the box";
        }
        wrap.check(lines, font);
    }
}

// A closing mark put after each count of characters falls at a line's start
// once: it goes down with the character before it instead.
TEST(QuoteBox, AClosingMarkNeverStartsALineWhereverItFalls) {
    RecordingForm built;
    for (const std::wstring mark : {L"，", L"。", L"！"}) {
        for (int before = 1; before <= 60; ++before) {
            const std::wstring text = std::wstring(before, L'春') + mark + std::wstring(80, L'春');
            built.runtime.setContent(unit::编辑框1, toGbk(utf8FromWide(text)));
            const std::vector<std::wstring> lines = built.editBox(unit::编辑框1).shownLines();
            for (std::size_t line = 1; line < lines.size(); ++line) {
                EXPECT_FALSE(lines[line].starts_with(mark)) << "line " << line << " after " << before << " characters";
            }
        }
    }
}

// A box made narrower, as a change of the display's scale can, wraps anew.
TEST(QuoteBox, WrapsAnewWhenItsWidthChanges) {
    RecordingForm built;
    HWND box = built.unit(unit::编辑框1);
    built.runtime.setContent(unit::编辑框1, hanAtCap());
    const std::vector<std::wstring> wide = built.editBox(unit::编辑框1).shownLines();
    RECT place;
    GetClientRect(box, &place);
    SetWindowPos(box, nullptr, 0, 0, place.right / 2, place.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::vector<std::wstring> narrow = built.editBox(unit::编辑框1).shownLines();
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(narrow.empty());
    EXPECT_LT(narrow[0].size(), wide[0].size()) << "the lines are those of the wider box";
}

// The drag by the text needs the mouse after the pointer has left the box;
// the caret the press shows is the one the handler hides.
TEST(QuoteBox, APressTakesTheFocusAndTheMouseUntilItsReleaseWithTheCaretAtTheStart) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    built.runtime.giveFocus(unit::编辑框2);
    HWND box = built.unit(unit::编辑框1);
    holdKey(VK_LBUTTON, true);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_TRUE(built.saw(std::string(unit::编辑框1), Event::LeftDown));
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(GetCapture(), box);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetCurrentThreadId(), &thread);
    EXPECT_EQ(thread.hwndCaret, box);
    EXPECT_EQ(thread.rcCaret.left, 1);
    EXPECT_EQ(thread.rcCaret.top, 0);
    holdKey(VK_LBUTTON, false);
    SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(GetCapture(), nullptr) << "the box keeps the mouse after the release";
}

}  // namespace
}  // namespace qc::win32
