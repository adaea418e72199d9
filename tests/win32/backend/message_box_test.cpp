// The program's message boxes against the system's own: a box whose caption
// is longer than its text grows, centred, to show it whole, its OK button
// still centred; any other box is left as the system laid it out.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "runtime/win32/message_box.h"

namespace qc::win32 {
namespace {

constexpr int textControl = 0xFFFF;  // a message box's text

struct BoxLook {
    RECT window;
    RECT okButton;  // in the box's client area
    RECT text;      // likewise
    int clientWidth;
};

RECT inClient(HWND box, int control) {
    RECT rect{};
    GetWindowRect(GetDlgItem(box, control), &rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring awaitedCaption;
std::optional<BoxLook> seen;

// Runs inside the box's own loop, so it sees the box as the user first does.
void CALLBACK lookAndAnswer(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(L"#32770", awaitedCaption.c_str());
    if (seen || !box || !IsWindowVisible(box)) return;
    BoxLook look{};
    GetWindowRect(box, &look.window);
    RECT client{};
    GetClientRect(box, &client);
    look.clientWidth = client.right;
    look.okButton = inClient(box, IDOK);
    look.text = inClient(box, textControl);
    seen = look;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

template <typename Show>
BoxLook lookAt(const std::wstring& caption, Show show) {
    awaitedCaption = caption;
    seen.reset();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, lookAndAnswer);
    show();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(seen) << "no box was seen";
    return seen.value_or(BoxLook{});
}

BoxLook systemBox(const std::wstring& text, const std::wstring& caption) {
    return lookAt(caption, [&] { MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK); });
}

BoxLook programBox(const std::wstring& text, const std::wstring& caption) {
    return lookAt(caption, [&] { showMessageBox(text, caption); });
}

int width(const RECT& rect) { return rect.right - rect.left; }
int middle(const RECT& rect) { return (rect.left + rect.right) / 2; }
bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

// The caption's extent in the caption font, the least a title bar needs for it.
int captionExtent(const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx + metrics.iCaptionWidth;
}

TEST(MessageBoxes, ABoxWhoseTextIsLongerThanItsCaptionIsTheSystemsOwn) {
    const std::wstring text = L"网络连接中断，请检查网络后重试！";
    const BoxLook system = systemBox(text, L"晴窗拾句");
    const BoxLook program = programBox(text, L"晴窗拾句");
    EXPECT_TRUE(program.window == system.window);
    EXPECT_TRUE(program.okButton == system.okButton);
}

TEST(MessageBoxes, ABoxGrowsCentredForALongCaptionAndKeepsItsOkButtonCentredAndItsTextInPlace) {
    const std::wstring caption = L"栖云阁温馨提示：晴窗拾句的一条很长的标题";
    const BoxLook system = systemBox(L"复制成功", caption);
    const BoxLook program = programBox(L"复制成功", caption);
    EXPECT_GE(width(program.window), width(system.window) - system.clientWidth + captionExtent(caption));
    EXPECT_NEAR(middle(program.window), middle(system.window), 1);
    EXPECT_EQ(program.window.top, system.window.top);
    EXPECT_EQ(program.window.bottom, system.window.bottom);
    // As far off the middle as the system put it.
    EXPECT_NEAR(middle(program.okButton) - program.clientWidth / 2, middle(system.okButton) - system.clientWidth / 2,
                1);
    EXPECT_EQ(program.okButton.top, system.okButton.top);
    EXPECT_TRUE(program.text == system.text);
}

TEST(MessageBoxes, ACaptionWiderThanTheScreenWidensTheBoxToTheWorkAreaOnly) {
    const std::wstring caption(120, L'晴');
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const BoxLook program = programBox(L"复制成功", caption);
    EXPECT_EQ(program.window.left, workArea.left);
    EXPECT_EQ(program.window.right, workArea.right);
}

}  // namespace
}  // namespace qc::win32
