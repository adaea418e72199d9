#include "runtime/win32/label.h"

#include <oleacc.h>

#include <algorithm>

#include "runtime/gbk.h"
#include "runtime/text.h"
#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

constexpr wchar_t className[] = L"QingchuangLabel";

}  // namespace

void Label::registerClass() {
    // Double clicks, as a STATIC has them: the second press of one is no press.
    registerPlainWindowClass(className, CS_DBLCLKS);
}

Label::Label(HWND parent, UnitHost& host, const UnitDefinition& definition, const TransparentLabelSettings& settings,
             Rgb surface)
    : UnitWindow(host, definition), link_(definition.accessible.link),
      textColour_(RGB(settings.textColour.red, settings.textColour.green, settings.textColour.blue)),
      surface_(CreateSolidBrush(RGB(surface.red, surface.green, surface.blue))) {
    create(parent, className, 0, 0);
    setFont(logicalFontRecord(settings.font));
    reportsMouse_ = true;
    setCaption(settings.caption);
}

Label::~Label() { DeleteObject(surface_); }

void Label::setCaption(const Text& caption) {
    std::wstring shown = toWide(singleLineCaption(caption));
    if (shown == caption_) return;
    caption_ = std::move(shown);
    SetWindowTextW(handle(), caption_.c_str());  // for screen readers; it draws nothing
    InvalidateRect(handle(), nullptr, FALSE);
}

void Label::setWidth(int width) { resize(std::max(width, 0)); }

std::optional<LONG> Label::accessibleRole() const { return link_ ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT; }

LONG Label::accessibleStates() const {
    return UnitWindow::accessibleStates() | (link_ ? STATE_SYSTEM_LINKED : STATE_SYSTEM_READONLY);
}

std::optional<std::wstring> Label::defaultActionName() const {
    if (!link_) return std::nullopt;
    return toWide("跳转"_gbk);
}

// A link opens on the press, as the mouse's does, under the same rules.
void Label::doDefaultAction() {
    if (link_) host().raise(name(), Event::LeftDown, {});
}

void Label::paint() {
    PAINTSTRUCT painting;
    HDC dc = BeginPaint(handle(), &painting);
    RECT client;
    GetClientRect(handle(), &client);
    if (client.right > 0 && client.bottom > 0) {
        HDC copy = CreateCompatibleDC(dc);
        HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
        const HGDIOBJ previousBitmap = SelectObject(copy, canvas);
        FillRect(copy, &client, surface_);
        const HGDIOBJ previousFont = SelectObject(copy, font());
        SetTextColor(copy, textColour_);
        SetBkMode(copy, TRANSPARENT);
        // One line, centred vertically, "&" drawn as itself.
        DrawTextW(copy, caption_.c_str(), static_cast<int>(caption_.size()), &client,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        BitBlt(dc, 0, 0, client.right, client.bottom, copy, 0, 0, SRCCOPY);
        SelectObject(copy, previousFont);
        SelectObject(copy, previousBitmap);
        DeleteObject(canvas);
        DeleteDC(copy);
    }
    EndPaint(handle(), &painting);
}

LRESULT Label::message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        default:
            break;
    }
    const LRESULT result = UnitWindow::message(message, wParam, lParam);
    // Like a pointer grab: a press keeps the mouse on the label until its
    // release, so a drag that outruns the label still reaches it.
    if (message == WM_LBUTTONDOWN && IsWindow(handle()) && (GetKeyState(VK_LBUTTON) & 0x8000)) {
        SetCapture(handle());
    } else if (message == WM_LBUTTONUP && GetCapture() == handle()) {
        ReleaseCapture();
    }
    return result;
}

}  // namespace qc::win32
