#include "runtime/win32/edit_box.h"

#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

EditBox::EditBox(HWND parent, UnitHost& host, const UnitDefinition& definition, const EditBoxSettings& settings,
                 bool offWindow)
    : UnitWindow(host, definition), parent_(parent),
      // Multi-line without a horizontal scroll wraps at the box's width; no
      // scroll bars, but the box follows the caret down.
      style_((settings.multiLine ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL) |
             (settings.readOnly || offWindow ? ES_READONLY : 0)),
      exStyle_(settings.sunkenBorder ? WS_EX_CLIENTEDGE : 0),
      fontRecord_(settings.font ? logicalFontRecord(*settings.font) : defaultGuiFontRecord()), content_(settings.content),
      offWindow_(offWindow), multiLine_(settings.multiLine), textColour_(colourRef(settings.textColour)),
      backgroundColour_(colourRef(settings.backgroundColour)), background_(CreateSolidBrush(backgroundColour_)) {
    reportsMouse_ = true;
    if (!offWindow_) make(HWND_BOTTOM);
}

void EditBox::make(HWND above) {
    create(parent_, L"EDIT", style_, exStyle_, above);
    // Typed text has no length limit either.
    SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
    setFont(fontRecord_);
    if (!offWindow_) putInControl();
}

EditBox::~EditBox() { DeleteObject(background_); }

void EditBox::setContent(const Text& text) {
    content_ = text;
    ++revision_;  // also when the text stays the same
    if (!made()) return;
    if (!offWindow_ || GetFocus() == handle()) {
        putInControl();
    } else if (inControl_) {
        takeFromControl();
    }
}

void EditBox::putInControl() {
    const std::wstring shown = toWide(content_);
    SetWindowTextW(handle(), multiLine_ ? withCrLfLineBreaks(shown).c_str() : shown.c_str());
    SendMessageW(handle(), EM_SETSEL, 0, 0);
    inControl_ = true;
}

void EditBox::takeFromControl() {
    SetWindowTextW(handle(), L"");
    inControl_ = false;
}

LRESULT EditBox::message(UINT message, WPARAM wParam, LPARAM lParam) {
    if (offWindow_ && message == WM_SETFOCUS && !inControl_) putInControl();
    const LRESULT result = UnitWindow::message(message, wParam, lParam);
    if (offWindow_ && message == WM_KILLFOCUS && IsWindow(handle())) takeFromControl();
    return result;
}

HBRUSH EditBox::colours(HDC dc) {
    SetTextColor(dc, textColour_);
    SetBkColor(dc, backgroundColour_);
    return background_;
}

}  // namespace qc::win32
