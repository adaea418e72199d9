#include "runtime/win32/edit_box.h"

#include <oleacc.h>

#include <algorithm>
#include <stdexcept>

#include "runtime/win32/accessible_unit.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/wrapped_lines.h"

namespace qc::win32 {
namespace {

constexpr wchar_t quoteBoxClass[] = L"QingchuangQuoteBox";
// The margins a multi-line EDIT gives the form's font.
constexpr int leftMargin = 1;
constexpr int rightMargin = 2;

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

bool leftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Tabs and other control characters show as spaces; CR LF and LF break lines.
std::wstring shownText(const Text& content) {
    std::wstring text = toWide(content);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool lineBreak = text[at] == L'\n' || (text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n');
        if (text[at] < L' ' && !lineBreak) text[at] = L' ';
    }
    return text;
}

}  // namespace

void EditBox::registerClass() {
    // Double clicks, for the copy; the hand comes from the unit's pointer.
    static const bool registered = (registerPlainWindowClass(quoteBoxClass, CS_DBLCLKS), true);
    (void)registered;
}

EditBox::EditBox(HWND parent, UnitHost& host, const UnitDefinition& definition, const EditBoxSettings& settings)
    : UnitWindow(host, definition), parent_(parent),
      announcesChanges_(definition.accessible.announcesChanges),
      exStyle_(settings.sunkenBorder ? WS_EX_CLIENTEDGE : 0),
      fontRecord_(settings.font ? logicalFontRecord(*settings.font) : defaultGuiFontRecord()), content_(settings.content),
      textColour_(colourRef(settings.textColour)), backgroundColour_(colourRef(settings.backgroundColour)),
      background_(CreateSolidBrush(backgroundColour_)) {
    reportsMouse_ = true;
    if (offWindow()) return;
    if (!settings.multiLine || !settings.readOnly) {
        throw std::runtime_error("only a read-only multi-line box can be on the window: " + std::string(definition.name));
    }
    registerClass();
    create(parent_, quoteBoxClass, 0, exStyle_, HWND_BOTTOM);
    setFont(fontRecord_);
}

EditBox::~EditBox() { DeleteObject(background_); }

void EditBox::make(HWND above) {
    // A window that takes the focus and nothing else: no typing, never the text.
    create(parent_, blankUnitClass(), 0, exStyle_, above);
    setFont(fontRecord_);
}

void EditBox::setContent(const Text& text) {
    content_ = text;
    ++revision_;  // also when the text stays the same
    if (offWindow()) return;
    shown_ = shownText(content_);
    wrappedNow_ = false;
    InvalidateRect(handle(), nullptr, FALSE);
    if (announcesChanges_) announceNewContents(handle());
}

// The quotation box reads as read-only text, its value the whole text, not
// only the lines that fit.
std::optional<LONG> EditBox::accessibleRole() const {
    if (offWindow()) return std::nullopt;
    return ROLE_SYSTEM_TEXT;
}

LONG EditBox::accessibleStates() const {
    return UnitWindow::accessibleStates() | (offWindow() ? 0 : STATE_SYSTEM_READONLY);
}

std::optional<std::wstring> EditBox::accessibleValue() const {
    if (offWindow()) return std::nullopt;
    return shown_;
}

std::optional<std::wstring> EditBox::announcement() const {
    if (!announcesChanges_) return std::nullopt;
    return shown_;
}

const std::vector<std::wstring_view>& EditBox::wrapped(HDC dc) {
    if (wrappedNow_) return lines_;
    RECT client;
    GetClientRect(handle(), &client);
    // Only whole lines show, as in an EDIT, and at least one.
    const int fullLines = std::max(1, static_cast<int>(client.bottom) / lineHeight_);
    const int width = std::max(0, static_cast<int>(client.right) - leftMargin - rightMargin);
    lines_ = wrapLines(dc, shown_, width, static_cast<std::size_t>(fullLines));
    wrappedNow_ = true;
    return lines_;
}

std::vector<std::wstring> EditBox::shownLines() {
    if (offWindow()) return {};
    HDC dc = GetDC(handle());
    const HGDIOBJ before = SelectObject(dc, font_);
    std::vector<std::wstring> lines;
    for (const std::wstring_view line : wrapped(dc)) lines.emplace_back(line);
    SelectObject(dc, before);
    ReleaseDC(handle(), dc);
    return lines;
}

void EditBox::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(handle(), &paint);
    RECT client;
    GetClientRect(handle(), &client);
    FillRect(dc, &client, background_);
    const HGDIOBJ before = SelectObject(dc, font_);
    SetTextColor(dc, textColour_);
    SetBkMode(dc, TRANSPARENT);
    const auto& lines = wrapped(dc);
    // Nothing beyond the margins and the last whole line.
    const RECT textArea{leftMargin, 0, client.right - rightMargin, static_cast<LONG>(lines.size()) * lineHeight_};
    int top = 0;
    for (const std::wstring_view line : lines) {
        ExtTextOutW(dc, leftMargin, top, ETO_CLIPPED, &textArea, line.data(), static_cast<UINT>(line.size()), nullptr);
        top += lineHeight_;
    }
    SelectObject(dc, before);
    EndPaint(handle(), &paint);
}

void EditBox::takeFont(HFONT font) {
    font_ = font;
    HDC dc = GetDC(handle());
    const HGDIOBJ before = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
    SelectObject(dc, before);
    ReleaseDC(handle(), dc);
    wrappedNow_ = false;
    InvalidateRect(handle(), nullptr, FALSE);
}

LRESULT EditBox::message(UINT message, WPARAM wParam, LPARAM lParam) {
    if (offWindow()) return UnitWindow::message(message, wParam, lParam);
    switch (message) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return TRUE;  // the painting fills it
        case WM_SETFONT: takeFont(reinterpret_cast<HFONT>(wParam)); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
        case WM_SETFOCUS:
            // A caret at the start, as an EDIT has, for the handlers to hide.
            CreateCaret(handle(), nullptr, 1, lineHeight_);
            SetCaretPos(leftMargin, 0);
            ShowCaret(handle());
            return 0;
        case WM_KILLFOCUS: DestroyCaret(); return 0;
        case WM_SIZE:
            // Wrapped for another width, as after a change of the display's scale.
            wrappedNow_ = false;
            break;
        default: break;
    }
    const LRESULT result = UnitWindow::message(message, wParam, lParam);
    // As an EDIT does after the handler: a press takes the focus and keeps the
    // mouse until its release, so that a drag by the text that outruns the
    // box still reaches it.
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && IsWindow(handle()) && leftButtonDown()) {
        if (GetFocus() != handle()) SetFocus(handle());
        SetCapture(handle());
    } else if (message == WM_LBUTTONUP && GetCapture() == handle()) {
        ReleaseCapture();
    }
    return result;
}

HBRUSH EditBox::colours(HDC dc) {
    SetTextColor(dc, textColour_);
    SetBkColor(dc, backgroundColour_);
    return background_;
}

}  // namespace qc::win32
